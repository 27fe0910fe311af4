#include "storage/ini_file.h"

#include <strings.h>

#include "platform/cp1251.h"
#include "platform/trim.h"
#include "storage/read_only_file.h"

namespace kvizor {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsAscii(std::string_view line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void ParseLine(std::string_view line, int number, IniText& text) {
  if (line.empty() || line[0] == ';' || line[0] == '#') return;
  if (line.front() == '[') {
    if (line.back() != ']' || line.size() < 3) {
      text.faults.push_back({IniFault::kBadHeader, number, std::string(line)});
      return;
    }
    text.sections.push_back({std::string(TrimBlanks(line.substr(1, line.size() - 2))), number, {}});
    return;
  }
  const auto eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    text.faults.push_back({IniFault::kNotKeyValue, number, std::string(line)});
    return;
  }
  if (text.sections.empty()) {
    text.faults.push_back({IniFault::kKeyOutsideSection, number, std::string(line)});
    return;
  }
  text.sections.back().entries.push_back({std::string(TrimBlanks(line.substr(0, eq))),
                                          std::string(TrimBlanks(line.substr(eq + 1))), number});
}

}  // namespace

const IniEntry* IniText::Find(std::string_view section, std::string_view key) const {
  for (const IniSection& s : sections) {
    if (!SameName(s.name, section)) continue;
    for (const IniEntry& entry : s.entries) {
      if (SameName(entry.key, key)) return &entry;
    }
    return nullptr;
  }
  return nullptr;
}

IniText ParseIni(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  IniText text;
  int number = 0;
  int first_not_utf8 = 0;
  bool utf8_beyond_ascii = false;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    const std::string_view raw = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    ++number;
    if (!IsUtf8(raw)) {
      text.faults.push_back({IniFault::kNotUtf8, number, std::string(TrimBlanks(raw))});
      if (first_not_utf8 == 0) first_not_utf8 = number;
    } else if (!IsAscii(raw)) {
      utf8_beyond_ascii = true;
    }
    ParseLine(TrimBlanks(raw), number, text);
  }
  text.utf8 = first_not_utf8 == 0;
  if (utf8_beyond_ascii) text.mixed_line = first_not_utf8;
  return text;
}

bool ReadIniFile(const std::string& path, IniText& text) {
  std::string bytes;
  if (ReadSmallFile(path, kMaxIniFile, bytes) != LoadResult::kLoaded) return false;
  text = ParseIni(bytes);
  return true;
}

}  // namespace kvizor
