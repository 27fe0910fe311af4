#pragma once
// A bank source folder checked against what the station can use: the header
// entries in CP1251 and where each picture comes from. Director, Offset and
// Length are left to the builder, which knows the picture sizes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authors/ini_source.h"

namespace kvizor::tool {

struct PictureSource {
  std::string file{};       // image file to convert, or empty
  std::string text{};       // UTF-8 text to render when there is no file
  std::string where{};      // "bank.ini:12: ", for refusals while converting
  std::string rich_text{};  // HTML file to render, named as in bank.ini:
  std::string folder{};     // relative to this folder, as are its images
};

struct HeaderEntry {
  std::string section, key, value;  // CP1251
};

struct BankSource {
  std::vector<HeaderEntry> header;
  std::string password;  // [Test] PassWord, CP1251
  std::optional<PictureSource> instruction;
  std::vector<std::vector<PictureSource>> pictures;  // [task - 1][variant - 1]
};

// Throws Failure with the file and line of the first problem: an unknown
// section or key, a computed key given by hand, a bad number, text that
// CP1251 cannot hold, a missing picture, tasks or variants that do not run
// 1, 2, 3 … or disagree with Counter/Number, an answer the station's answer
// controls cannot produce.
BankSource CheckBankSource(const IniSource& ini, const std::string& folder);

// Whether a file name is relative and stays inside the folder it is
// relative to: no "..", drive, web address, backslash or control character.
// The bank keeps RichText= sources under these names and unpacks them there.
bool StaysInFolder(std::string_view name);

}  // namespace kvizor::tool
