#pragma once
// INI text: [Section] headers and Key=Value lines. Lines are read whole,
// however long; a ';' or '#' first on a line makes it a comment, anywhere
// else it is text. Names and values lose their surrounding blanks; their
// bytes are kept as they are. The encoding is one for the whole file, so
// that a reader decodes every value alike. Lines that are not of
// this form are skipped and reported, so that a strict reader can refuse the
// file and a lenient one can go on.
#include <string>
#include <string_view>
#include <vector>

namespace kvizor {

struct IniEntry {
  std::string key;
  std::string value;
  int line = 0;
};

struct IniSection {
  std::string name;
  int line = 0;
  std::vector<IniEntry> entries;
};

enum class IniFault {
  kNotUtf8,            // the line is kept; only reported
  kBadHeader,          // "[" without a closing "]" or without a name
  kNotKeyValue,        // neither blank, comment, header nor Key=Value
  kKeyOutsideSection,  // Key=Value before the first header
};

struct IniFaultAt {
  IniFault fault;
  int line = 0;
  // The line without its surrounding blanks; empty for kNotUtf8, whose line
  // is read on as usual and so is named by its number alone.
  std::string text;
};

struct IniText {
  std::vector<IniSection> sections;
  std::vector<IniFaultAt> faults;  // in line order
  // UTF-8 when every line is well-formed UTF-8; else CP1251, for all of it:
  // a CP1251 value can happen to be well-formed UTF-8 (bytes D0 B8).
  bool utf8 = true;
  // In a CP1251 file that also holds lines of non-ASCII UTF-8, which are
  // therefore read as CP1251 too: the first line that is not UTF-8; else 0.
  int mixed_line = 0;

  // The first value of `key` in the first section named `section`, names
  // matched without regard to the letter case of Latin letters; nullptr when
  // there is none.
  const IniEntry* Find(std::string_view section, std::string_view key) const;
};

// A UTF-8 byte order mark at the start is skipped.
IniText ParseIni(std::string_view bytes);
// INI files are settings and bank descriptions of some kilobytes; one far
// larger is not an INI file, and reading it whole could exhaust the memory.
inline constexpr long long kMaxIniFile = 16LL << 20;
// False when the file cannot be read, is not a regular file (a pipe left in
// a shared folder must not hang the reader) or exceeds kMaxIniFile.
bool ReadIniFile(const std::string& path, IniText& text);

}  // namespace kvizor
