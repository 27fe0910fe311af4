// Arbitrary bytes as a zlib block: decompression never crashes, and what
// decompresses compresses and decompresses back to itself.
//
// The output is capped far below a picture's limit: 64 KiB is 64 turns of
// the codec's output window and reaches the refusal of what grows past the
// cap, while a few-kilobyte input that inflates to megabytes would spend
// each run growing and compressing memory instead of exploring the decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "storage/packer.h"

namespace {
constexpr std::size_t kOutputCap = std::size_t{64} << 10;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvizor::TMemoryStream plain;
  if (!kvizor::DecompressBlock(data, size, plain, kOutputCap)) return 0;
  kvizor::TMemoryStream packed;
  if (!kvizor::CompressBlock(plain.bytes.data(), plain.Size(), packed)) std::abort();
  kvizor::TMemoryStream back;
  if (!kvizor::DecompressBlock(packed.bytes.data(), packed.Size(), back)) std::abort();
  if (back.bytes != plain.bytes) std::abort();
  return 0;
}
