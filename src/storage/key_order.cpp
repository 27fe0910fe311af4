// Case-insensitive order of CP1251 texts: every letter weighs the same in
// both cases; Ё/ё sorts right after Е/е as a reader expects.
#include <array>
#include <cstdint>

#include "storage/manual.h"

namespace kvizor {
namespace {

// Lower-case partner of the upper-case CP1251 letters outside А..Я.
constexpr std::array<std::array<unsigned char, 2>, 14> kCyrillicPairs{{
    {0x80, 0x90},
    {0x81, 0x83},
    {0x8A, 0x9A},
    {0x8C, 0x9C},
    {0x8D, 0x9D},
    {0x8E, 0x9E},
    {0x8F, 0x9F},
    {0xA1, 0xA2},
    {0xA3, 0xBC},
    {0xA5, 0xB4},
    {0xAA, 0xBA},
    {0xAF, 0xBF},
    {0xB2, 0xB3},
    {0xBD, 0xBE},
}};

constexpr unsigned char kUpperYo = 0xA8, kLowerYo = 0xB8, kLowerYe = 0xE5;

constexpr unsigned char Fold(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDF)) return byte + 0x20;
  if (byte == kUpperYo) return kLowerYo;
  for (const auto& pair : kCyrillicPairs) {
    if (byte == pair[0]) return pair[1];
  }
  return byte;
}

// Weight of each byte: its folded value doubled, with ё between е and ж.
constexpr std::array<std::uint16_t, 256> MakeWeights() {
  std::array<std::uint16_t, 256> weights{};
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned char folded = Fold(static_cast<unsigned char>(byte));
    weights[byte] = folded == kLowerYo ? kLowerYe * 2 + 1 : folded * 2;
  }
  return weights;
}

constexpr std::array<std::uint16_t, 256> kWeights = MakeWeights();

}  // namespace

int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const int wa = kWeights[static_cast<unsigned char>(a[i])];
    const int wb = kWeights[static_cast<unsigned char>(b[i])];
    if (wa != wb) return wa - wb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace kvizor
