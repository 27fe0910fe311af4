#include "common/load_problem.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>

#include "common/cli.h"
#include "storage/masker.h"
#include "storage/packer.h"

namespace kvizor::tool {
namespace {

// True when the header block, unmasked with the password, is a sound zlib
// stream that unpacks to more than the station allows: the station then sees
// an empty header, as for a wrong password, but the password was right. The
// output is counted, never kept, so a forged block costs no memory.
bool HeaderInflatesPastBound(const std::string& path, const std::string& password) {
  std::ifstream file(path, std::ios::binary);
  unsigned char length_bytes[4] = {};
  if (!file.read(reinterpret_cast<char*>(length_bytes), 4)) return false;
  const std::uint32_t length = length_bytes[0] | length_bytes[1] << 8 | length_bytes[2] << 16 |
                               static_cast<std::uint32_t>(length_bytes[3]) << 24;
  if (length == 0 || length > static_cast<std::uint32_t>(kMaxBankHeader)) return false;
  std::string block(length, '\0');
  if (!file.read(block.data(), length)) return false;
  if (!MaskBlock(block.data(), length, password, 0)) return false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(block.data());
  stream.avail_in = length;
  std::string window(1 << 16, '\0');
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(window.data());
    stream.avail_out = static_cast<uInt>(window.size());
    status = inflate(&stream, Z_NO_FLUSH);
  }
  const bool past = status == Z_STREAM_END && stream.total_out > kMaxHeaderBytes;
  inflateEnd(&stream);
  return past;
}

}  // namespace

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
  return "неизвестная причина";
}

void OpenBank(TBank& bank, const std::string& path, const std::string& password) {
  const LoadResult result = bank.Read(path, password);
  if (result != LoadResult::kLoaded)
    throw Failure("Не могу открыть тест: " + LoadProblem(result) + "\n" + path);
  if (bank.Subject != 0) return;
  if (HeaderInflatesPastBound(path, password))
    throw Failure("Не могу открыть тест: заголовок распаковывается больше чем в " +
                  std::to_string(kMaxHeaderBytes >> 20) + " МБ, станция такой не откроет\n" + path);
  throw Failure("Неправильный пароль.");
}

}  // namespace kvizor::tool
