#pragma once
// The author's bank.ini: UTF-8 text of [Section] headers and Key=Value lines,
// every entry with the line it stands on so that refusals can name it.
// Lines are read whole, however long: question texts run to hundreds of
// characters, and ';' or '#' inside a value is text, not a comment.
#include <string>
#include <vector>

namespace kvizor::tool {

struct IniEntry {
  std::string key;
  std::string value;  // UTF-8, surrounding blanks removed
  int line = 0;
};

struct IniSection {
  std::string name;
  int line = 0;
  std::vector<IniEntry> entries;
};

struct IniSource {
  std::string path;
  std::vector<IniSection> sections;

  // "path:line: " for a refusal message.
  std::string Where(int line) const { return path + ":" + std::to_string(line) + ": "; }
};

// Reads the file; throws Failure naming the file and line of a line that is
// neither blank, a comment (';' or '#' first), a [Section] nor Key=Value,
// of a key before any section, and of invalid UTF-8.
IniSource ReadIniSource(const std::string& path);

}  // namespace kvizor::tool
