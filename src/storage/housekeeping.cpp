#include "storage/housekeeping.h"

#include <unistd.h>

#include <filesystem>

#include "storage/replace_file.h"
#include "storage/session_guard.h"
#include "storage/share_clock.h"

namespace kvizor {
namespace {

bool IsHexTag(std::string_view tag) {
  return !tag.empty() && tag.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// "003-007.p.0123abcd.tmp" → "003-007.p"; empty for any other name.
std::string ProtocolOfTemporary(const std::string& name) {
  const std::string_view suffix = kTemporarySuffix;
  if (!name.ends_with(suffix)) return "";
  const std::string_view stem = std::string_view(name).substr(0, name.size() - suffix.size());
  const std::size_t dot = stem.rfind('.');
  if (dot == std::string_view::npos || !IsHexTag(stem.substr(dot + 1))) return "";
  const std::string_view protocol = stem.substr(0, dot);
  return protocol.ends_with(".p") ? std::string(protocol) : "";
}

}  // namespace

std::vector<std::string> RemoveAbandonedTemporaries(const std::string& folder) {
  std::vector<std::string> removed;
  const auto now = ShareNow(folder);
  if (!now) return removed;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const std::string protocol = ProtocolOfTemporary(name);
    if (protocol.empty() || !entry.is_regular_file(error)) continue;
    const auto written = FileTime(entry.path().string());
    if (!written || *now - *written <= kAbandonedSeconds) continue;
    if (IsGuardLive(GuardPathOf(entry.path().parent_path() / protocol))) continue;
    if (::unlink(entry.path().c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

}  // namespace kvizor
