/*
 * Turns a bank.ini into sections and entries in one pass over its lines. Each line is checked for
 * UTF-8, trimmed, then tried as blank or comment, as header, and last as a key line. An entry
 * joins the section opened last, so the order of lines decides where it belongs. The first bad
 * line ends the reading with a Failure, and no partial result comes back.
 */
#include "ini_source.h"

#include <fstream>
#include <sstream>

#include "cli.h"

namespace kvizor::tool {
namespace {

// '\r' counts as a blank because the file is read in binary mode, where a CRLF line keeps it after
// getline.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 0xD0 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x90 fits no case and gives 0.
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    // Must come before the inner loop, which would otherwise run past a sequence cut off at the
    // line's end.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += length;
  }
  return true;
}

}  // namespace

IniSource ReadIniSource(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Failure("Не могу открыть файл\n" + path);
  IniSource source{path, {}};
  std::string raw;
  for (int number = 1; std::getline(file, raw); ++number) {
    // Goes before the trim and the tests of the first character, or a '[' on the first line would
    // not be found there.
    if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    if (!ValidUtf8(raw)) throw Failure(source.Where(number) + "текст не в кодировке UTF-8");
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3)
        throw Failure(source.Where(number) + "неверный заголовок раздела " + line);
      source.sections.push_back({Trim(line.substr(1, line.size() - 2)), number, {}});
      continue;
    }
    const auto eq = line.find('=');
    // The first '=' splits, so "a=b=c" gives key "a" and value "b=c"; a line that starts with '='
    // has no key.
    if (eq == std::string::npos || eq == 0)
      throw Failure(source.Where(number) + "ожидалась строка вида Ключ=Значение: " + line);
    if (source.sections.empty()) throw Failure(source.Where(number) + "ключ вне раздела: " + line);
    source.sections.back().entries.push_back(
        {Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), number});
  }
  return source;
}

}  // namespace kvizor::tool
