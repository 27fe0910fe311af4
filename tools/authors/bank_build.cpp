// bank-build: a test bank file from a folder with bank.ini and pictures.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "authors/bank_source.h"
#include "authors/bank_warnings.h"
#include "authors/kept_source.h"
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

// Turns a checked bank source into the bytes of a bank file and puts them on disk. RunBankBuild
// reads and checks the source, settles the password, and hands both to BankBytes, whose result
// goes to WriteBank. The file is a four-byte header length, the compressed and masked header, then
// the compressed pictures, followed by the trailer. Picture positions are written into the header
// while the body grows, so the header can be serialised only after the last picture. Problems are
// thrown as exceptions, which stop the build before the target name is touched.
std::string Compressed(const std::string& bytes, const std::string& what) {
  TMemoryStream out;
  if (!CompressBlock(bytes.data(), bytes.size(), out)) throw Failure("Не могу сжать " + what);
  return out.bytes;
}

// The place of the picture in the source goes along as the name for a compression failure, so the
// message points at the author's line.
std::string PackedPicture(BitmapMaker& maker, const PictureSource& source) {
  return Compressed(maker.BitmapOf(source), source.where);
}

// The iterators copy raw bytes until the end. A file that did not open carries a failure flag
// without the end flag and is refused, while an empty file passes and gives an empty string.
std::string ReadFile(const std::filesystem::path& path, const std::string& where) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) throw Failure(where + "не могу прочитать файл " + path.string());
  return bytes;
}

// A drawn picture keeps its source in the header; a picture file needs none.
std::optional<KeptSource> SourceOf(BitmapMaker& maker, const PictureSource& picture) {
  if (!picture.file.empty()) return std::nullopt;
  KeptSource kept{.text = picture.text, .rich_text = picture.rich_text};
  // A picture made from plain text is fully described by that text; only rich text also needs its
  // HTML and the images it refers to. Both are looked up relative to the picture's own folder.
  if (picture.rich_text.empty()) return kept;
  const std::filesystem::path folder = picture.folder;
  kept.html = ReadFile(folder / picture.rich_text, picture.where);
  for (const std::string& image : maker.ImagesOf(picture))
    kept.images.emplace_back(image, ReadFile(folder / image, picture.where));
  return kept;
}

// What each kept source adds to the header, for a refusal that names what
// to shrink.
struct SourceSize {
  std::string what;
  // The size in the form kept in the header, after escaping or Base64 and before compression. An
  // image file of 3000 bytes therefore counts for about 4000.
  std::size_t bytes;
};

// Writes into the header, so it has to run before BankBytes serialises it. A picture that comes
// from a file adds neither entries nor sizes.
void KeepSource(BitmapMaker& maker, const PictureSource& picture, const std::string& section,
                TManual& header, std::vector<SourceSize>& sizes) {
  const auto kept = SourceOf(maker, picture);
  if (!kept) return;
  for (const HeaderEntry& entry : KeptSourceEntries(section, *kept))
    header.WriteString(entry.section, entry.key, entry.value);
  const std::string place = "[" + section + "] ";
  if (kept->rich_text.empty()) {
    sizes.push_back({place + "Text=", EscapedText(kept->text).size()});
    return;
  }
  sizes.push_back({place + kept->rich_text, EscapedText(kept->html).size()});
  for (const auto& [name, bytes] : kept->images)
    sizes.push_back({place + name, Base64(bytes).size()});
}

// Takes the list by value because it sorts it, largest first, and names at most five. Sizes are
// rounded up to whole kilobytes: 1 byte gives 1, and 1025 bytes give (1025 + 1023) / 1024 = 2.
std::string TooLargeWithSources(std::vector<SourceSize> sizes) {
  std::sort(sizes.begin(), sizes.end(),
            [](const SourceSize& a, const SourceSize& b) { return a.bytes > b.bytes; });
  std::string message =
      "Заголовок банка после сжатия больше 1 МБ: больше всего места в нём занимают исходники "
      "рисунков (Text=, RichText= и их изображения). Уменьшите самые большие:";
  for (std::size_t i = 0; i < sizes.size() && i < 5; ++i)
    message +=
        "\n  " + sizes[i].what + " — " + std::to_string((sizes[i].bytes + 1023) / 1024) + " КБ";
  return message;
}

// Shifting makes the result independent of the machine's byte order: 0x00012345 becomes the bytes
// 45 23 01 00.
std::string LittleEndian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The extra test for 0x80 is there because isalnum follows the locale and may accept letters
// beyond ASCII.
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
  std::vector<SourceSize> sizes;
  // The instruction opens the body, so its packed length, stored as Director, is also where the
  // first variant's picture begins. Without an instruction both are 0.
  std::string body = source.instruction ? PackedPicture(maker, *source.instruction) : std::string();
  if (source.instruction) KeepSource(maker, *source.instruction, "Test", header, sizes);
  header.WriteInteger("Test", "Director", static_cast<std::int32_t>(body.size()));
  for (std::size_t t = 0; t < source.pictures.size(); ++t) {
    for (std::size_t v = 0; v < source.pictures[t].size(); ++v) {
      const std::string picture = PackedPicture(maker, source.pictures[t][v]);
      const std::string section = VariantSection(static_cast<int>(t + 1), static_cast<int>(v + 1));
      KeepSource(maker, source.pictures[t][v], section, header, sizes);
      // Must be taken before the picture is appended. With an instruction of 500 bytes and a first
      // picture of 200, that picture gets Offset 500 and Length 200, and the next one Offset 700.
      // Offsets count from the start of the body, as the header's final size is not known yet.
      header.WriteInteger(section, "Offset", static_cast<std::int32_t>(body.size()));
      header.WriteInteger(section, "Length", static_cast<std::int32_t>(picture.size()));
      body += picture;
    }
  }
  // The positions above were narrowed to 32 bits; a body past that range is refused here, before
  // any of them reaches a file.
  if (body.size() > INT32_MAX) throw Failure("Рисунки банка не помещаются в 2 ГБ");
  TMemoryStream serialised;
  header.SaveToStream(serialised);
  // The station refuses headers beyond this, whatever they compress to.
  const bool too_large = serialised.Size() > kMaxHeaderBytes;
  std::string block = too_large ? std::string() : Compressed(serialised.bytes, "заголовок");
  if (too_large || block.size() > static_cast<std::size_t>(kMaxBankHeader)) {
    std::size_t kept = 0;
    for (const SourceSize& size : sizes) kept += size.bytes;
    // The kept sources are blamed only when they make up more than half of the uncompressed
    // header: 900 KB out of 1500 KB names them, 600 KB does not.
    if (kept * 2 > serialised.bytes.size()) throw Failure(TooLargeWithSources(std::move(sizes)));
    throw Failure(too_large ? "Заголовок банка больше 16 МБ"
                            : "Заголовок банка после сжатия больше 1 МБ");
  }
  // Masks the compressed block in place. The length and the pictures are joined on afterwards, so
  // they stay outside the mask.
  if (!MaskBlock(block.data(), static_cast<std::int64_t>(block.size()), password, 0))
    throw Failure("Не могу вычислить ключ маски заголовка");
  return LittleEndian32(static_cast<std::uint32_t>(block.size())) + block + body;
}

// Written beside the target and renamed over it, so a failed build never
// leaves a half bank under the real name.
void WriteBank(const std::string& path, const std::string& bytes) {
  const std::string partial = path + ".part";
  const auto fail = [&](const std::string& message) {
    // The error code overload keeps a failed removal from throwing and replacing the message that
    // matters.
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw Failure(message);
  };
  {
    // The block closes the file before AppendTrailer opens it by name. The explicit flush brings
    // out write errors that buffering would otherwise leave to the destructor, which reports
    // nothing.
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
    // Plain atoi is enough, since the checker has already rewritten the value as a decimal 32-bit
    // number. The warning goes to stderr and the build carries on.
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
  // For an .ini named without a directory the folder is empty, and picture names then resolve
  // against the working directory.
  const std::string folder = names_file ? ini.parent_path().string() : named.string();
  const std::string& out = args.Positional()[1];
  const std::optional<std::string> given = args.Value("password");
  // Called only for its exception, so a bad option is refused before the source is read. A
  // password from the source is checked by CheckBankSource instead.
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
