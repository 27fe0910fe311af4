// trailer-add, trailer-check: the 64-byte SHA-512 trailer at a file's end.
#include <cstdio>
#include <string>

#include "common/cli.h"
#include "common/commands.h"
#include "storage/digest.h"

namespace kvizor::tool {

// A file whose trailer already holds is left untouched and reported with exit code 0, so running
// the command twice changes nothing.
int RunTrailerAdd(const Arguments& argv) {
  const Args args(argv, {.min_positional = 1, .max_positional = 1});
  const std::string& path = args.Positional()[0];
  if (CheckTrailer(path)) {  // a second trailer would only hide the first
    std::printf("Контрольная сумма уже есть: %s\n", path.c_str());
    return 0;
  }
  // A lone trailer would cover nothing, and its own check refuses it.
  if (FileSize(path) == 0) throw Failure("Файл пуст, защищать суммой нечего\n" + path);
  if (!AppendTrailer(path)) throw Failure("Не могу дописать контрольную сумму\n" + path);
  std::printf("Контрольная сумма дописана: %s\n", path.c_str());
  return 0;
}

// Only a trailer that holds returns from inside the switch; each other verdict picks its text and
// leaves through the one throw at the end, which main turns into exit code 1.
int RunTrailerCheck(const Arguments& argv) {
  const Args args(argv, {.min_positional = 1, .max_positional = 1});
  const std::string& path = args.Positional()[0];
  const char* problem = nullptr;
  // A new TrailerCheck value needs a case that sets problem: the throw below builds a std::string
  // from it, which must not be given a null pointer.
  switch (ExamineTrailer(path)) {
    case TrailerCheck::kHolds:
      std::printf("Контрольная сумма верна: %s\n", path.c_str());
      return 0;
    case TrailerCheck::kMismatch:
      problem = "Контрольная сумма не совпадает: файл изменён или повреждён";
      break;
    // Even 64 bytes exactly are too few, as a trailer would fill them and leave no content to
    // cover.
    case TrailerCheck::kTooShort:
      problem = "Файл не длиннее контрольной суммы: защищённого содержимого в нём нет";
      break;
    case TrailerCheck::kMissing:
      problem = "Не могу открыть файл: нет такого файла";
      break;
    case TrailerCheck::kNotAFile:
      problem = "Не могу открыть файл: это не обычный файл";
      break;
    case TrailerCheck::kUnreadable:
      problem = "Не могу прочитать файл: контрольная сумма не проверена";
      break;
  }
  throw Failure(std::string(problem) + "\n" + path);
}

}  // namespace kvizor::tool
