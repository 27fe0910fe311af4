// A bank's plain header text (its sections, the picture table of Director,
// Offset and Length included) and the bytes behind it. The target wraps
// and masks the header itself, so that inputs reach the count
// budget, the picture table and LoadQues instead of dying at zlib's
// checksum; the bank is read from a file, as the station reads it, and
// every picture that loads is unpacked and decoded as the test window would.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/errors.h"
#include "storage/bank.h"
#include "storage/masker.h"
#include "storage/packer.h"
#include "testwindow/picture.h"

namespace {

std::string LittleEndian32(std::size_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

void ShowPicture(const std::string& compressed) {
  kvizor::TMemoryStream unpacked;
  kvizor::RgbaImage image;
  if (kvizor::DecompressBlock(compressed.data(), compressed.size(), unpacked) &&
      kvizor::DecodeBitmap(unpacked.bytes, image))
    kvizor::MakeBottomLeftTransparent(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = kvizor::fuzz::ScratchFile("fuzz_bank_header", ".tst");
  FuzzedDataProvider input(data, size);
  const std::string password = input.ConsumeBool() ? "pw" : "";
  const std::string header = input.ConsumeRandomLengthString(size);
  const std::string body = input.ConsumeRemainingBytesAsString();
  std::string packed = kvizor::fuzz::StoredZlib(header);
  kvizor::MaskBlock(packed.data(), static_cast<std::int64_t>(packed.size()), password, 0);
  const std::string bytes = LittleEndian32(packed.size()) + packed + body;
  if (!kvizor::fuzz::WriteScratch(path, bytes.data(), bytes.size())) std::abort();
  kvizor::TBank bank;
  try {
    if (bank.Read(path, password) != kvizor::LoadResult::kLoaded) return 0;
    ShowPicture(bank.Director);
    for (auto& task : bank.Tasks) {
      for (auto& variant : task->Variants) {
        if (bank.LoadQues(path, *variant)) ShowPicture(variant->Picture.bytes);
      }
    }
  } catch (const kvizor::KvizorError&) {
  }
  return 0;
}
