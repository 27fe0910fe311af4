// trailer-add, trailer-check: the 64-byte SHA-512 trailer at a file's end.
#include <cstdio>
#include <filesystem>

#include "cli.h"
#include "commands.h"
#include "storage/digest.h"

namespace kvizor::tool {

const char kTrailerAddUsage[] =
    "Использование: kvizor-tool trailer-add ФАЙЛ\n\n"
    "Дописывает в конец файла 64 байта SHA-512 всего его содержимого.\n"
    "Файл, уже несущий верную сумму, остаётся как есть; пустой файл не принимается.\n";

const char kTrailerCheckUsage[] =
    "Использование: kvizor-tool trailer-check ФАЙЛ\n\n"
    "Проверяет, что последние 64 байта файла равны SHA-512 всех байтов перед ними.\n"
    "Код завершения 0, если сумма верна, и 1, если нет или файл не читается.\n";

// The check comes first, so a second run on the same file changes nothing and still ends with 0.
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

// CheckTrailer answers only yes or no, so the reason for a refusal is worked out afterwards, from
// the plainest cause down to the mismatch.
int RunTrailerCheck(const Arguments& argv) {
  const Args args(argv, {.min_positional = 1, .max_positional = 1});
  const std::string& path = args.Positional()[0];
  if (!CheckTrailer(path)) {
    std::error_code error;
    // The overloads with an error code return false on an error instead of throwing, so the user
    // gets one of the messages below rather than a filesystem exception.
    if (!std::filesystem::exists(path, error))
      throw Failure("Не могу открыть файл: нет такого файла\n" + path);
    // A folder exists but cannot carry a trailer, so it is told apart from a changed file.
    if (!std::filesystem::is_regular_file(path, error))
      throw Failure("Не могу открыть файл: это не обычный файл\n" + path);
    throw Failure("Контрольная сумма не совпадает: файл изменён или повреждён\n" + path);
  }
  std::printf("Контрольная сумма верна: %s\n", path.c_str());
  return 0;
}

}  // namespace kvizor::tool
