#pragma once
// Task pictures: Windows bitmap files decoded into plain 32-bit pixels, with
// the colour of the bottom-left pixel made transparent.
#include <cstdint>
#include <string>
#include <vector>

namespace kvizor {

// Pixels row by row from the top, each 0xAARRGGBB.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool Empty() const { return pixels.empty(); }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes a complete bitmap file (file header, info or core header, palette,
// pixels): uncompressed 1, 4, 8, 24 or 32 bits per pixel, bottom-up or
// top-down. Indexed pixels take their colours from the file's palette.
// False for anything else, a truncated file included; `image` is then empty.
bool DecodeBitmap(const std::string& file, RgbaImage& image);

// Makes every pixel of the bottom-left pixel's colour fully transparent and
// all others opaque.
void MakeBottomLeftTransparent(RgbaImage& image);

// The largest width or height a task picture may have.
inline constexpr int kMaxPictureSide = 16384;

}  // namespace kvizor
