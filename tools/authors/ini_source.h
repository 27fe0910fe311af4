#pragma once
// The author's bank.ini: UTF-8 text of [Section] headers and Key=Value lines,
// every entry with the line it stands on so that refusals can name it.
// Lines are read whole, however long: question texts run to hundreds of
// characters, and ';' or '#' inside a value is text, not a comment.
#include <string>
#include <string_view>
#include <vector>

#include "storage/ini_file.h"

namespace kvizor::tool {

using kvizor::IniEntry;
using kvizor::IniSection;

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
// The same on the file's bytes; `path` only names it in refusals.
IniSource ParseIniSource(const std::string& path, std::string_view bytes);

}  // namespace kvizor::tool
