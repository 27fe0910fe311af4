// import: a bank source folder from a GIFT file or an XML question export.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "authors/gift_reader.h"
#include "authors/import_writer.h"
#include "authors/xml_export_reader.h"
#include "common/cli.h"
#include "common/commands.h"
#include "platform/cp1251.h"
#include "storage/bank.h"

namespace kvizor::tool {
namespace {

// Some questions were left out; the folder holds the rest.
constexpr int kSomeLeftOut = 3;

// Binary mode keeps the bytes as they are on disk, so line endings reach the readers unchanged.
// Text that fails the UTF-8 check is refused here, before the format is guessed, so neither reader
// is handed such text.
std::string ReadSource(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Failure("Не могу открыть файл\n" + path);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::string text = bytes.str();
  if (!IsUtf8(text)) throw Failure(path + ": текст не в кодировке UTF-8");
  return text;
}

std::vector<ImportedQuestion> Questions(const std::string& path) {
  const std::string text = ReadSource(path);
  if (!LooksLikeXml(text)) return ReadGift(text);
  try {
    return ReadXmlExport(text);
  } catch (const Failure& failure) {
    // A refusal from the XML reader gets the path put in front so that the message names the file;
    // the GIFT branch returns above, outside this try.
    throw Failure(path + ": " + failure.what());
  }
}

// A folder that already holds a bank source is never written over.
void WriteFolder(const std::string& folder, const ImportedBank& bank) {
  namespace fs = std::filesystem;
  const fs::path ini = fs::path(folder) / "bank.ini";
  std::error_code error;
  if (fs::exists(ini, error))
    throw Failure("В папке уже есть bank.ini, не перезаписываю\n" + folder);
  // An existing folder is no error here, so the import can go into a folder with other files in it
  // as long as bank.ini is absent.
  fs::create_directories(folder, error);
  if (error) throw Failure("Не могу создать папку\n" + folder);
  for (const FolderFile& file : bank.files)
    WriteOutputFile((fs::path(folder) / file.name).string(), file.bytes);
  // Written last: a run that stops partway through the pages leaves no bank.ini, and the check
  // above then lets it be repeated in the same folder.
  WriteOutputFile(ini.string(), bank.ini);
}

}  // namespace

int RunImport(const Arguments& argv) {
  const Args args(argv,
                  {.switches = {"variants-by-category"}, .min_positional = 2, .max_positional = 2});
  const std::string& source = args.Positional()[0];
  const std::string& folder = args.Positional()[1];
  const std::vector<ImportedQuestion> questions = Questions(source);
  if (questions.empty()) throw Failure(source + ": в файле нет ни одного вопроса");
  const ImportedBank bank = PlanBank(questions, args.Has("variants-by-category"),
                                     std::filesystem::path(source).stem().string());
  // Warnings and left-out questions are printed before the exits below, so the user sees the
  // reasons even when nothing gets written.
  for (const std::string& warning : bank.warnings)
    std::fprintf(stderr, "Предупреждение: %s\n", warning.c_str());
  for (const std::string& line : bank.left_out)
    std::fprintf(stderr, "Пропущен: %s\n", line.c_str());
  if (bank.tasks == 0) {
    std::fprintf(stderr, "Ни один вопрос из %zu не импортирован; папка не записана.\n",
                 questions.size());
    return kSomeLeftOut;
  }
  // The limit is on tasks, not questions: grouping by category can fold many questions into one
  // task. It is checked before WriteFolder, so a refusal leaves no folder behind.
  if (bank.tasks > kMaxBankTasks)
    throw Failure("Заданий вышло " + std::to_string(bank.tasks) + ", а в банке их не больше " +
                  std::to_string(kMaxBankTasks) +
                  ": разделите файл или соберите задания из категорий (--variants-by-category)");
  WriteFolder(folder, bank);
  std::printf("Импортировано вопросов %d из %zu: заданий %d, папка %s\n", bank.variants,
              questions.size(), bank.tasks, folder.c_str());
  return bank.left_out.empty() ? 0 : kSomeLeftOut;
}

}  // namespace kvizor::tool
