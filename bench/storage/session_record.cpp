/*
 * Builds the fixed, repeatable record that the storage benchmarks save and load, and the scratch
 * paths they write it to.
 */
#include "session_record.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/cp1251.h"

namespace kvizor::bench {
namespace {

// Text beyond 31 characters is cut off by vsnprintf, so longer section or key names could collide;
// the format attribute lets the compiler check the arguments.
[[gnu::format(printf, 1, 2)]] std::string Name(const char* format, ...) {
  char text[32];
  std::va_list numbers;
  va_start(numbers, format);
  std::vsnprintf(text, sizeof text, format, numbers);
  va_end(numbers);
  return text;
}

}  // namespace

void FillSessionRecord(TManual& manual) {
  manual.WriteInteger("Info", "Host", 5);
  manual.WriteInteger("Info", "User", 12);
  manual.WriteInteger("Info", "Subject", 1107);
  manual.WriteString("Info", "Comment", "11 кл. (абитур.) Математика"_cp);
  manual.WriteString("Info", "Version", "1.0.0");
  manual.WriteString("Formular", "Fio", "Константинопольский Вячеслав Эдуардович"_cp);
  manual.WriteString("Formular", "School", "Средняя школа № 1234"_cp);
  manual.WriteString("Formular", "Town", "Новосибирск"_cp);
  // Answers cycle through 1, 2, 3, 4, 0, so Q05 gets 0.
  for (int q = 1; q <= 40; ++q) manual.WriteInteger("Question", Name("Q%.2d", q), q % 5);
  for (int step = 1; step <= 6; ++step) {
    manual.WriteString(Name("Step%.2d", step), "Enter", "2005.03.14 09:05:07");
    manual.WriteString(Name("Step%.2d", step), "Leave", "2005.03.14 09:45:07");
    manual.WriteInteger(Name("Step%.2d", step), "Stage", step * 10);
  }
  for (int clip = 0; clip < 300; ++clip) {
    const std::string section = Name("Clip_%.3d", clip);
    // The multipliers keep all 6000 values distinct: clip 2, key 3 stores 262 + 23757 = 24019
    // under Clip_002, Key03.
    for (int key = 0; key < 20; ++key) {
      manual.WriteString(section, Name("Key%.2d", key),
                         std::to_string(clip * 131 + key * 7919) + " ответ"_cp);
    }
  }
}

// Only composes the path and creates nothing; callers remove the file, and a repeated name gives
// the same path.
std::string ScratchPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("kvizor-bench-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

}  // namespace kvizor::bench
