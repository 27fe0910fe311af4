/*
 * Loads an author's ini text and turns faults found by the parser into refusals. Both entry
 * points, one for a file and one for bytes in memory, end in the same step, which either throws or
 * hands back the sections together with the path for later messages.
 */
#include "authors/ini_source.h"

#include <filesystem>

#include "common/cli.h"

namespace kvizor::tool {
namespace {

std::string Complaint(const IniFaultAt& at) {
  switch (at.fault) {
    case IniFault::kNotUtf8:
      return "текст не в кодировке UTF-8";
    case IniFault::kBadHeader:
      return "неверный заголовок раздела " + at.text;
    case IniFault::kNotKeyValue:
      return "ожидалась строка вида Ключ=Значение: " + at.text;
    case IniFault::kKeyOutsideSection:
      return "ключ вне раздела: " + at.text;
  }
  return at.text;
}

IniSource SourceOf(const std::string& path, IniText text) {
  IniSource source{path, std::move(text.sections)};
  // Just the first fault is reported. The sections were moved out of text above, but its faults
  // are untouched and can still be read.
  if (!text.faults.empty())
    throw Failure(source.Where(text.faults.front().line) + Complaint(text.faults.front()));
  return source;
}

}  // namespace

IniSource ReadIniSource(const std::string& path) {
  IniText text;
  if (!ReadIniFile(path, text)) {
    std::error_code error;
    const char* reason =
        std::filesystem::exists(path, error) ? "файл не читается" : "нет такого файла";
    throw Failure("Не могу открыть файл: " + std::string(reason) + "\n" + path);
  }
  return SourceOf(path, std::move(text));
}

IniSource ParseIniSource(const std::string& path, std::string_view bytes) {
  return SourceOf(path, ParseIni(bytes));
}

}  // namespace kvizor::tool
