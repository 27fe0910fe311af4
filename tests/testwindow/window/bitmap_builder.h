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
  bool core_header = false;            // the old 12-byte header, 3-byte palette
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::vector<std::uint32_t> rows;     // top row first: palette index or 0xRRGGBB
};

std::string BuildBitmap(const BitmapShape& shape);

}  // namespace kvizor::testing
