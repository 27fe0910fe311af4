#pragma once
// Builds small Windows bitmap files in memory for the picture tests.
#include <cstdint>
#include <string>
#include <vector>

namespace kvizor::testing {

struct BitmapShape {
  int width = 0;
  int height = 0;
  int bits = 24;
  bool top_down = false;
  bool core_header = false;              // the old 12-byte header, 3-byte palette
  std::vector<std::uint32_t> palette{};  // 0xRRGGBB
  std::vector<std::uint32_t> rows{};     // top row first: palette index, 0xRRGGBB or,
                                         // with 16 bits or masks, the stored pixel value
  std::uint32_t info_size = 40;          // 52, 56, 108 and 124 carry the masks inside
  std::uint32_t compression = 0;         // 1 RLE8, 2 RLE4, 3 bit fields
  std::vector<std::uint32_t> masks{};    // red, green, blue
  std::string pixel_data{};              // stored pixels as they are; replaces `rows`
};

std::string BuildBitmap(const BitmapShape& shape);

}  // namespace kvizor::testing
