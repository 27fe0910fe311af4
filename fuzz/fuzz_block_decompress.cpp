// Arbitrary bytes as a zlib block: decompression never crashes, and what
// decompresses compresses and decompresses back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "storage/packer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvizor::TMemoryStream plain;
  if (!kvizor::DecompressBlock(data, size, plain)) return 0;
  kvizor::TMemoryStream packed;
  if (!kvizor::CompressBlock(plain.bytes.data(), plain.Size(), packed)) std::abort();
  kvizor::TMemoryStream back;
  if (!kvizor::DecompressBlock(packed.bytes.data(), packed.Size(), back)) std::abort();
  if (back.bytes != plain.bytes) std::abort();
  return 0;
}
