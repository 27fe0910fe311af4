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

// The largest width or height a task picture may have.
inline constexpr int kMaxPictureSide = 16384;
// The largest number of pixels a task picture may have.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{16} << 20;

// Decodes a complete bitmap file (file header, then a core, info, V4 or V5
// header, masks and palette where present, pixels), bottom-up or top-down:
// - uncompressed 1, 4, 8, 16 (5-5-5), 24 and 32 bits per pixel;
// - BI_BITFIELDS with 16 or 32 bits, any masks (5-6-5 included);
// - BI_RLE8 and BI_RLE4 (bottom-up only, as the format demands); pixels that
//   the runs skip take palette entry 0.
// Indexed pixels take their colours from the file's palette, an index past
// it draws black; alpha is ignored, every pixel comes out opaque.
// Limits: each side at most kMaxPictureSide and the whole at most
// `max_pixels` (kMaxPicturePixels unless a caller wants less), so no file
// makes the decoder allocate more than 64 MiB or work longer than its size
// and pixel count allow.
// False for anything else (JPEG/PNG inside, other depths, a truncated
// file); `image` is then empty.
bool DecodeBitmap(const std::string& file, RgbaImage& image,
                  std::int64_t max_pixels = kMaxPicturePixels);

// Makes every pixel of the bottom-left pixel's colour fully transparent and
// all others opaque.
void MakeBottomLeftTransparent(RgbaImage& image);

}  // namespace kvizor
