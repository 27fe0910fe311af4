// Arbitrary text as a stored integer: parsing never crashes, and a number
// written by the store reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/manual.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kvizor::ParseStoredInteger(text, 0);
  if (size >= 4) {
    const auto value = static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                 static_cast<std::uint32_t>(data[3]) << 24);
    if (kvizor::ParseStoredInteger(std::to_string(value), value ^ 1) != value) std::abort();
  }
  return 0;
}
