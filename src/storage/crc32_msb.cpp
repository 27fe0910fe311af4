/*
 * Computes the CRC a byte at a time from a 256-entry table built at compile time.
 */
#include "storage/crc32_msb.h"

#include <array>

namespace kvizor {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    // Example: byte 1 reaches the top bit after seven shifts, and the eighth leaves just the
    // polynomial, so table[1] is 0x04C11DB7.
    std::uint32_t reg = byte << 24;
    for (int bit = 0; bit < 8; ++bit) {
      reg = (reg & 0x80000000u) ? (reg << 1) ^ kPolynomial : reg << 1;
    }
    table[byte] = reg;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32MsbUpdate(std::uint32_t reg, const unsigned char* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) reg = (reg << 8) ^ kTable[(reg >> 24) ^ data[i]];
  return reg;
}

}  // namespace kvizor
