#pragma once
// Expands the run-length pixels of BI_RLE8 and BI_RLE4 bitmaps into one
// palette index per pixel, written into the 32-bit pixels that the colours
// will take, so that decoding needs no second buffer.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kvizor {

// `indices` holds width * height entries, bottom row first, and is filled in
// place; pixels that no run reaches keep their value. `bits` is 8 or 4. Runs
// past the right edge are clipped, a delta past the top ends the picture.
// False when the data ends before the picture does.
bool ExpandRle(std::string_view data, int bits, int width, int height,
               std::vector<std::uint32_t>& indices);

}  // namespace kvizor
