#pragma once
// CRC-32 most significant bit first (polynomial 0x04C11DB7, initial value
// all ones, final complement), which no library on the system offers.
#include <cstddef>
#include <cstdint>

namespace kvizor {

inline constexpr std::uint32_t kCrc32MsbInitial = 0xFFFFFFFFu;

// Feeds bytes into a running register (start with kCrc32MsbInitial); the
// CRC is the complement of the final register.
std::uint32_t Crc32MsbUpdate(std::uint32_t reg, const unsigned char* data, std::size_t length);

}  // namespace kvizor
