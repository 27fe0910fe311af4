/*
 * Puts load results into words for the tool's messages and opens banks so that a caller gets
 * either a usable bank or a Failure.
 */
#include "load_problem.h"

#include "cli.h"

namespace kvizor::tool {

std::string LoadProblem(LoadResult result) {
  switch (result) {
    case LoadResult::kLoaded:
      return "файл прочитан";
    case LoadResult::kMissing:
      return "нет такого файла";
    case LoadResult::kNotAFile:
      return "это не обычный файл, а папка, канал или устройство";
    case LoadResult::kUnreadable:
      return "файл не читается";
    case LoadResult::kTooLarge:
      return "файл больше, чем бывает настоящий";
    case LoadResult::kDamaged:
      return "файл повреждён или обрезан";
    case LoadResult::kNoMaskTable:
      return "не вычисляется ключ маски";
  }
  // Reached only by a value without a case above; with no default label the compiler can warn
  // about a forgotten one.
  return "неизвестная причина";
}

void OpenBank(TBank& bank, const std::string& path, const std::string& password) {
  const LoadResult result = bank.Read(path, password);
  if (result != LoadResult::kLoaded)
    throw Failure("Не могу открыть тест: " + LoadProblem(result) + "\n" + path);
  // Looked at only after a successful load: a wrong password shows as a zero Subject, not as a
  // LoadResult.
  if (bank.Subject == 0) throw Failure("Неправильный пароль.");
}

}  // namespace kvizor::tool
