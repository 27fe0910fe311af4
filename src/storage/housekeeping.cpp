/*
 * Deletes temporary files that were left in a protocol folder by steps which never finished.
 * KindOf judges a file by its name alone; RemoveAbandonedFiles then asks for its age and, for a
 * save, whether the session's guard is live. Files with other names are never touched.
 */
#include "storage/housekeeping.h"

#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "storage/replace_file.h"
#include "storage/session_guard.h"
#include "storage/share_clock.h"

namespace kvizor {
namespace {

bool IsHexTag(std::string_view tag) {
  return !tag.empty() && tag.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// "STEM.<hex>SUFFIX" → STEM; empty for any other name.
std::string_view StemBeforeTag(std::string_view name, std::string_view suffix) {
  if (!name.ends_with(suffix)) return {};
  const std::string_view tagged = name.substr(0, name.size() - suffix.size());
  // The tag follows the last dot: "007-012.p.1a2b.tmp" gives the stem "007-012.p".
  const std::size_t dot = tagged.rfind('.');
  if (dot == std::string_view::npos || !IsHexTag(tagged.substr(dot + 1))) return {};
  return tagged.substr(0, dot);
}

// The two kinds differ in one point: a kSave file also has to pass the guard check.
enum class Leftover { kNone, kSave, kStep };

// What a name is: a save's temporary file (of the protocol `protocol`), a
// takeover's claim or moved guard, a clock probe, or none of them.
Leftover KindOf(std::string_view name, std::string& protocol) {
  const std::string_view saved = StemBeforeTag(name, kTemporarySuffix);
  if (saved.ends_with(".p")) {
    protocol = saved;
    return Leftover::kSave;
  }
  for (const std::string_view suffix : {".claim", ".stale"})
    if (StemBeforeTag(name, suffix).ends_with(std::string(".p") + kGuardSuffix))
      return Leftover::kStep;
  // The prefix is 14 characters long; a name that ends there has an empty tag and is refused.
  if (name.starts_with(".kvizor-clock.") && IsHexTag(name.substr(14))) return Leftover::kStep;
  return Leftover::kNone;
}

}  // namespace

std::vector<std::string> RemoveAbandonedFiles(const std::string& folder, StationProcess& process) {
  std::vector<std::string> removed;
  // File times are compared with the share's clock, so a wrong clock on the station does not make
  // fresh files look old.
  const auto now = ShareNow(folder);
  if (!now) return removed;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    std::string protocol;
    const Leftover kind = KindOf(name, protocol);
    if (kind == Leftover::kNone || !entry.is_regular_file(error)) continue;
    const auto written = FileTime(entry.path().string());
    // A file exactly at the limit stays, as does one dated in the future, whose age is negative.
    if (!written || *now - *written <= kAbandonedSeconds) continue;
    if (kind == Leftover::kSave &&
        IsGuardLive(GuardPathOf(entry.path().parent_path() / protocol), process))
      continue;
    // Only a file that this call itself deleted is listed.
    if (::unlink(entry.path().c_str()) == 0) removed.push_back(name);
  }
  return removed;
}

}  // namespace kvizor
