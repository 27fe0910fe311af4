// bank-info: a bank opened as the station opens it, with every picture and
// the trailer checked.
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "cli.h"
#include "commands.h"
#include "platform/cp1251.h"
#include "storage/bank.h"
#include "storage/digest.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/packer.h"
#include "store_text.h"

namespace kvizor::tool {

const char kBankInfoUsage[] =
    "Использование: kvizor-tool bank-info ФАЙЛ.tst --password ПАРОЛЬ [--json]\n\n"
    "Открывает банк, как его открывает станция, и печатает заголовок, задания и\n"
    "варианты, распаковывается ли каждый рисунок и верна ли контрольная сумма.\n"
    "Код завершения 1, если пароль неверен, рисунок не распаковывается или сумма\n"
    "не сходится.\n"
    "  --json   объект {\"header\": {РАЗДЕЛ: {КЛЮЧ: \"ЗНАЧЕНИЕ\"}}, \"trailer\": true|false}\n";

namespace {

// The header store exactly as the file holds it.
void DecodeHeader(const std::string& path, const std::string& password, TManual& header) {
  // The file begins with a four-byte length, lowest byte first, then the header block of that
  // length, masked with the password and compressed. Bytes 10 02 00 00 (hex) mean 0x210, or 528
  // bytes.
  std::ifstream file(path, std::ios::binary);
  unsigned char length[4] = {};
  if (!file.read(reinterpret_cast<char*>(length), 4))
    throw Failure("Не могу открыть тест\n" + path);
  const std::uint32_t size =
      length[0] | length[1] << 8 | length[2] << 16 | static_cast<std::uint32_t>(length[3]) << 24;
  // Checked before the buffer is allocated, so a damaged length cannot ask for gigabytes.
  // Comparing as unsigned keeps large lengths from looking negative.
  if (size > static_cast<std::uint32_t>(kMaxBankHeader))
    throw Failure("Не могу открыть тест\n" + path);
  std::string block(size, '\0');
  if (!file.read(block.data(), size)) throw Failure("Не могу открыть тест\n" + path);
  // Unmasks in place and has to come before decompression, which needs the plain block.
  MaskBlock(block.data(), static_cast<std::int64_t>(block.size()), password, 0);
  TMemoryStream stream;
  // When the block does not unpack, header stays as the caller passed it. RunBankInfo calls this
  // only after the bank has loaded and the password has been accepted.
  if (DecompressBlock(block.data(), block.size(), stream)) {
    stream.Rewind();
    header.LoadFromStream(stream);
  }
}

// "" when the compressed picture unpacks to a bitmap file, else what is wrong.
std::string PictureProblem(const std::string& packed) {
  TMemoryStream bitmap;
  if (!DecompressBlock(packed.data(), packed.size(), bitmap)) return "не распаковывается";
  // Looks only at the two-byte signature, not at the rest of the bitmap. Data shorter than two
  // bytes compares unequal and is reported as well.
  if (bitmap.bytes.compare(0, 2, "BM") != 0) return "распаковывается, но это не рисунок BMP";
  return {};
}

void PrintBank(const TBank& bank) {
  // Texts are stored in CP1251 and converted for the UTF-8 output. For Director, which holds the
  // instruction's packed picture, only the size in bytes is printed.
  std::printf("[Bank] Subject=%d Counter=%d Comment=%s\n", bank.Subject, bank.Counter,
              Utf8FromCp1251(bank.Comment).c_str());
  std::printf(
      "[Test] PassWord=%s Formular=%d Question=%d Director=%zu Exchange=%d Progress=%d MaxiTime=%d "
      "MiniTask=%d StdError=%d RawScore=%d FinScore=%d\n",
      Utf8FromCp1251(bank.PassWord).c_str(), bank.Formular, bank.Question, bank.Director.size(),
      bank.Exchange, bank.Progress, bank.MaxiTime, bank.MiniTask, bank.StdError, bank.RawScore,
      bank.FinScore);
}

// Prints every task and variant; the number of pictures that fail.
int PrintTasks(TBank& bank, const std::string& path) {
  int failures = 0;
  // Prints one verdict and counts it: an empty problem adds 0, any other adds 1. The total decides
  // the exit code in RunBankInfo.
  const auto report = [&](const char* what, const std::string& problem) {
    std::printf("    %s: %s\n", what, problem.empty() ? "в порядке" : problem.c_str());
    failures += !problem.empty();
  };
  std::printf("Инструкция: %zu байт\n", bank.Director.size());
  // A bank without an instruction picture is no failure, so an empty one is not checked.
  if (!bank.Director.empty()) report("рисунок", PictureProblem(bank.Director));
  for (std::size_t t = 0; t < bank.Tasks.size(); ++t) {
    TTask& task = *bank.Tasks[t];
    std::printf("Задание %zu: Choice=%d Weight=%d Number=%d\n", t + 1, task.Choice, task.Weight,
                task.Number);
    for (std::size_t v = 0; v < task.Variants.size(); ++v) {
      TQues& ques = *task.Variants[v];
      std::printf("  Вариант %zu: SortID=%d TypeID=%d Answer=%s Param0=%d Offset=%d Length=%d\n",
                  v + 1, ques.SortID, ques.TypeID, Utf8FromCp1251(ques.Answer).c_str(), ques.Param0,
                  ques.Offset, ques.Length);
      // LoadQues fills ques.Picture from the file. A picture that cannot be read counts as a
      // failure just like one that does not unpack.
      report("рисунок", bank.LoadQues(path, ques) ? PictureProblem(ques.Picture.bytes)
                                                  : "не читается из файла");
      // Released after each check, so that a large bank does not end up with all its pictures in
      // memory.
      ques.Picture = {};
    }
  }
  return failures;
}

}  // namespace

int RunBankInfo(const Arguments& argv) {
  const Args args(
      argv,
      {.valued = {"password"}, .switches = {"json"}, .min_positional = 1, .max_positional = 1});
  const std::string& path = args.Positional()[0];
  const std::string password = args.Required("password");
  TBank bank;
  if (!bank.Load(path, password)) throw Failure("Не могу открыть тест\n" + path);
  // Load can succeed with a wrong password; a Subject of 0 is what gives it away, hence the
  // separate message. This must come before anything is printed from the bank.
  if (bank.Subject == 0) throw Failure("Неправильный пароль.");
  // Computed before the two output forms part, since both report it.
  const bool trailer = CheckTrailer(path);
  if (args.Has("json")) {
    TManual header;
    DecodeHeader(path, password, header);
    std::printf("{\"header\": %s,\n \"trailer\": %s}\n", StoreAsJson(header).c_str(),
                trailer ? "true" : "false");
    // Thrown only after the object is printed, so a script gets complete JSON with "trailer":
    // false as well as the failure. Pictures are not checked in this form.
    if (!trailer) throw Failure("Контрольная сумма банка не совпадает.");
    return 0;
  }
  PrintBank(bank);
  const int failures = PrintTasks(bank, path);
  std::printf("Контрольная сумма: %s\n", trailer ? "верна" : "НЕ СОВПАДАЕТ");
  // Both results are already printed, so throwing for the pictures first does not hide a wrong
  // checksum from the user.
  if (failures > 0) throw Failure("Не распаковывается рисунков: " + std::to_string(failures) + ".");
  if (!trailer) throw Failure("Контрольная сумма банка не совпадает.");
  return 0;
}

}  // namespace kvizor::tool
