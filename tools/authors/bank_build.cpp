// bank-build: a test bank file from a folder with bank.ini and pictures.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "authors/bank_source.h"
#include "authors/bank_warnings.h"
#include "authors/picture.h"
#include "common/cli.h"
#include "common/commands.h"
#include "platform/cp1251.h"
#include "storage/bank.h"
#include "storage/digest.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/packer.h"

namespace kvizor::tool {

namespace {

std::string Compressed(const std::string& bytes, const std::string& what) {
  TMemoryStream out;
  if (!CompressBlock(bytes.data(), bytes.size(), out)) throw Failure("Не могу сжать " + what);
  return out.bytes;
}

std::string PackedPicture(BitmapMaker& maker, const PictureSource& source) {
  return Compressed(maker.BitmapOf(source), source.where);
}

std::string LittleEndian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::string CheckedPassword(const std::string& password) {
  if (password.empty()) throw UsageError("пароль не может быть пустым");
  for (const char c : password)
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)
      throw UsageError("пароль может состоять только из латинских букв и цифр");
  return password;
}

// Header, instruction and pictures in file order; Director, Offset and
// Length follow from where the pictures fall behind the header.
std::string BankBytes(const BankSource& source, const std::string& password) {
  TManual header;
  for (const HeaderEntry& entry : source.header)
    header.WriteString(entry.section, entry.key, entry.value);
  BitmapMaker maker;
  std::string body = source.instruction ? PackedPicture(maker, *source.instruction) : std::string();
  header.WriteInteger("Test", "Director", static_cast<std::int32_t>(body.size()));
  for (std::size_t t = 0; t < source.pictures.size(); ++t) {
    for (std::size_t v = 0; v < source.pictures[t].size(); ++v) {
      const std::string picture = PackedPicture(maker, source.pictures[t][v]);
      const std::string section = VariantSection(static_cast<int>(t + 1), static_cast<int>(v + 1));
      header.WriteInteger(section, "Offset", static_cast<std::int32_t>(body.size()));
      header.WriteInteger(section, "Length", static_cast<std::int32_t>(picture.size()));
      body += picture;
    }
  }
  if (body.size() > INT32_MAX) throw Failure("Рисунки банка не помещаются в 2 ГБ");
  TMemoryStream serialised;
  header.SaveToStream(serialised);
  // The station refuses headers beyond this, whatever they compress to.
  if (serialised.Size() > kMaxHeaderBytes) throw Failure("Заголовок банка больше 16 МБ");
  std::string block = Compressed(serialised.bytes, "заголовок");
  if (block.size() > static_cast<std::size_t>(kMaxBankHeader))
    throw Failure("Заголовок банка после сжатия больше 1 МБ");
  if (!MaskBlock(block.data(), static_cast<std::int64_t>(block.size()), password, 0))
    throw Failure("Не могу вычислить ключ маски заголовка");
  return LittleEndian32(static_cast<std::uint32_t>(block.size())) + block + body;
}

// Written beside the target and renamed over it, so a failed build never
// leaves a half bank under the real name.
void WriteBank(const std::string& path, const std::string& bytes) {
  const std::string partial = path + ".part";
  const auto fail = [&](const std::string& message) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw Failure(message);
  };
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush())
      fail("Не могу записать файл\n" + path);
  }
  if (!AppendTrailer(partial)) fail("Не могу дописать контрольную сумму\n" + path);
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) fail("Не могу записать файл\n" + path);
}

void WarnIfLongerThanADay(const BankSource& source) {
  for (const HeaderEntry& entry : source.header) {
    if (strcasecmp(entry.section.c_str(), "Test") != 0 ||
        strcasecmp(entry.key.c_str(), "MaxiTime") != 0)
      continue;
    if (const auto warning = MaxiTimeWarning(std::atoi(entry.value.c_str())))
      std::fprintf(stderr, "Предупреждение: %s\n", warning->c_str());
  }
}

}  // namespace

int RunBankBuild(const Arguments& argv) {
  const Args args(argv, {.valued = {"password"}, .min_positional = 2, .max_positional = 2});
  // The source is a folder with its bank.ini, or the .ini file itself.
  const std::filesystem::path named = args.Positional()[0];
  const bool names_file = std::filesystem::is_regular_file(named);
  const std::filesystem::path ini = names_file ? named : named / "bank.ini";
  const std::string folder = names_file ? ini.parent_path().string() : named.string();
  const std::string& out = args.Positional()[1];
  const std::optional<std::string> given = args.Value("password");
  if (given) CheckedPassword(*given);
  const BankSource source = CheckBankSource(ReadIniSource(ini.string()), folder);
  WarnIfLongerThanADay(source);
  if (!given && source.password.empty())
    throw Failure("Нет пароля: задайте [Test] PassWord или --password");
  const std::string password = given ? *given : source.password;
  WriteBank(out, BankBytes(source, password));
  std::size_t variants = 0;
  for (const auto& task : source.pictures) variants += task.size();
  std::printf("Банк собран: %s (заданий %zu, вариантов %zu)\n", out.c_str(), source.pictures.size(),
              variants);
  return 0;
}

}  // namespace kvizor::tool
