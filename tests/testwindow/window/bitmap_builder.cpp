/*
 * Serialises a BitmapShape into the bytes of a Windows bitmap: file header, info or core header,
 * masks, palette and pixels. BuildBitmap computes the pixel offset before writing the parts it
 * counts, so that sum and the writes must change together. Put stores numbers lowest byte first,
 * and Row packs one line of pixels.
 */
#include "bitmap_builder.h"

#include <algorithm>

namespace kvizor::testing {
namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::string Row(const BitmapShape& shape, int y) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits need 9 bytes, and (72 + 31) / 32
  // * 4 gives 12.
  const std::size_t stride = (shape.width * shape.bits + 31) / 32 * 4;
  std::string row(stride, '\0');
  for (int x = 0; x < shape.width; ++x) {
    const std::uint32_t v = shape.rows[static_cast<std::size_t>(y) * shape.width + x];
    if (shape.bits >= 16) {
      const int bytes = shape.bits == 24 ? 3 : shape.bits / 8;
      const std::size_t at = static_cast<std::size_t>(x) * bytes;
      for (int i = 0; i < bytes; ++i) row[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
    } else {
      const std::size_t bit = static_cast<std::size_t>(x) * shape.bits;
      // The leftmost pixel takes the highest bits: at 4 bits, pixel 0 shifts by 4 and pixel 1 by
      // 0.
      const int shift = 8 - shape.bits - static_cast<int>(bit % 8);
      row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) | v << shift);
    }
  }
  return row;
}

}  // namespace

std::string BuildBitmap(const BitmapShape& shape) {
  const int entry = shape.core_header ? 3 : 4;
  const std::uint32_t info = shape.core_header ? 12 : shape.info_size;
  const bool masks_after = info == 40 && !shape.masks.empty();
  // A 40-byte header with two colours and no masks puts the pixels at 14 + 40 + 2 * 4 = 62.
  const std::uint32_t offset =
      14 + info + (masks_after ? 12 : 0) + static_cast<std::uint32_t>(shape.palette.size()) * entry;
  std::string out = "BM";
  Put(out, 0, 4);  // file size, not read
  Put(out, 0, 4);
  Put(out, offset, 4);
  Put(out, info, 4);
  if (shape.core_header) {
    Put(out, shape.width, 2);
    Put(out, shape.height, 2);
    Put(out, 1, 2);
    Put(out, shape.bits, 2);
  } else {
    Put(out, shape.width, 4);
    Put(out, static_cast<std::uint32_t>(shape.top_down ? -shape.height : shape.height), 4);
    Put(out, 1, 2);
    Put(out, shape.bits, 2);
    Put(out, shape.compression, 4);
    Put(out, 0, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, static_cast<std::uint32_t>(shape.palette.size()), 4);
    Put(out, 0, 4);
    for (std::uint32_t mask : shape.masks) Put(out, mask, 4);
    // Pads a longer header to its declared size; the maximum keeps masks that follow a 40-byte
    // header from being cut off.
    out.resize(std::max(out.size(), std::size_t{14} + info), '\0');
  }
  for (std::uint32_t colour : shape.palette) Put(out, colour, entry);
  if (!shape.pixel_data.empty()) return out + shape.pixel_data;
  for (int i = 0; i < shape.height; ++i)
    out += Row(shape, shape.top_down ? i : shape.height - 1 - i);
  return out;
}

}  // namespace kvizor::testing
