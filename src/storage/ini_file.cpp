/*
 * Parses INI text into sections, entries and faults, and finds values in the result. ParseIni
 * walks the lines once and passes each to ParseLine, which adds sections and faults directly but
 * holds entries back as views. StoreEntries then copies them into their sections, so the finished
 * IniText does not depend on the input bytes.
 */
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

// An entry as a view into the file until its section's count is known.
struct PendingEntry {
  // An index and not a pointer, since the vector of sections may move as it grows.
  std::size_t section = 0;
  std::string_view key, value;
  int line = 0;
};

void ParseLine(std::string_view line, int number, IniText& text,
               std::vector<PendingEntry>& entries) {
  if (line.empty() || line[0] == ';' || line[0] == '#') return;
  if (line.front() == '[') {
    // A bad header opens no section, so the keys after it go to the section before it.
    if (line.back() != ']' || line.size() < 3) {
      text.faults.push_back({IniFault::kBadHeader, number, std::string(line)});
      return;
    }
    text.sections.push_back({std::string(TrimBlanks(line.substr(1, line.size() - 2))), number, {}});
    return;
  }
  // The first '=' divides the line: "a=b=c" has the key "a" and the value "b=c".
  const auto eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    text.faults.push_back({IniFault::kNotKeyValue, number, std::string(line)});
    return;
  }
  if (text.sections.empty()) {
    text.faults.push_back({IniFault::kKeyOutsideSection, number, std::string(line)});
    return;
  }
  entries.push_back({text.sections.size() - 1, TrimBlanks(line.substr(0, eq)),
                     TrimBlanks(line.substr(eq + 1)), number});
}

// Each section's entries are allocated once, at their count: growing a
// vector of strings entry by entry cost more than reading the file.
void StoreEntries(const std::vector<PendingEntry>& pending, IniText& text) {
  // Section indexes never fall from one pending entry to the next, so the entries of a section
  // stand together and one pass finds each run.
  for (std::size_t first = 0; first < pending.size();) {
    std::size_t end = first;
    while (end < pending.size() && pending[end].section == pending[first].section) ++end;
    std::vector<IniEntry>& entries = text.sections[pending[first].section].entries;
    entries.reserve(end - first);
    for (; first < end; ++first) {
      const PendingEntry& entry = pending[first];
      entries.push_back({std::string(entry.key), std::string(entry.value), entry.line});
    }
  }
}

}  // namespace

const IniEntry* IniText::Find(std::string_view section, std::string_view key) const {
  for (const IniSection& s : sections) {
    if (!SameName(s.name, section)) continue;
    for (const IniEntry& entry : s.entries) {
      if (SameName(entry.key, key)) return &entry;
    }
    // A later section of the same name is not searched, even if the key is missing from this one.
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
  std::vector<PendingEntry> entries;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    const std::string_view raw = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    // Blank and comment lines are counted too, so numbers match those in an editor.
    ++number;
    if (IsAscii(raw)) {
      // the most of any file: nothing to decode
    } else if (!IsUtf8(raw)) {
      // Reported before ParseLine runs, which may add a second fault for the same line.
      text.faults.push_back({IniFault::kNotUtf8, number, {}});
      if (first_not_utf8 == 0) first_not_utf8 = number;
    } else {
      utf8_beyond_ascii = true;
    }
    ParseLine(TrimBlanks(raw), number, text, entries);
  }
  StoreEntries(entries, text);
  text.utf8 = first_not_utf8 == 0;
  if (utf8_beyond_ascii) text.mixed_line = first_not_utf8;
  return text;
}

// Faults in the text do not make this false; the caller finds them in `text`, which is left
// unchanged when reading fails.
bool ReadIniFile(const std::string& path, IniText& text) {
  std::string bytes;
  if (ReadSmallFile(path, kMaxIniFile, bytes) != LoadResult::kLoaded) return false;
  text = ParseIni(bytes);
  return true;
}

}  // namespace kvizor
