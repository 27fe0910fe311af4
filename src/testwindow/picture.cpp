#include "testwindow/picture.h"

#include <cstddef>

namespace kvizor {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t U16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

std::uint32_t U32(const std::string& b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

std::uint32_t Rgb(const std::string& b, std::size_t at) {  // bytes blue, green, red
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
         static_cast<unsigned char>(b[at + 2]) << 16;
}

struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored from the top
  int bits = 0;
  std::size_t palette_at = 0;
  std::size_t palette_entry = 4;  // 3 with the old core header
  std::size_t palette_count = 0;
};

bool ReadHeaders(const std::string& file, Layout& layout) {
  constexpr std::size_t kFileHeader = 14;
  if (file.size() < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t info_size = U32(file, kFileHeader);
  std::uint32_t used = 0;
  if (info_size == 12) {
    layout.width = U16(file, 18);
    layout.height = U16(file, 20);
    layout.bits = static_cast<int>(U16(file, 24));
    layout.palette_entry = 3;
  } else {
    if (info_size < 40 || file.size() < kFileHeader + 40) return false;
    layout.width = static_cast<std::int32_t>(U32(file, 18));
    layout.height = static_cast<std::int32_t>(U32(file, 22));
    layout.bits = static_cast<int>(U16(file, 28));
    if (U32(file, 30) != 0) return false;  // compressed pixels are not task pictures
    used = U32(file, 46);
  }
  if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24 &&
      layout.bits != 32)
    return false;
  if (layout.bits <= 8) {
    const std::size_t full = std::size_t{1} << layout.bits;
    layout.palette_count = (used == 0 || used > full) ? full : used;
  }
  layout.palette_at = kFileHeader + info_size;
  return layout.palette_at + layout.palette_count * layout.palette_entry <= file.size();
}

std::uint32_t PixelOf(const std::string& file, const Layout& layout, std::size_t row, int x) {
  switch (layout.bits) {
    case 24:
      return Rgb(file, row + static_cast<std::size_t>(x) * 3);
    case 32:
      return Rgb(file, row + static_cast<std::size_t>(x) * 4);
    default: {
      const std::size_t bit = static_cast<std::size_t>(x) * layout.bits;
      const unsigned byte = static_cast<unsigned char>(file[row + bit / 8]);
      const unsigned shift = 8 - layout.bits - bit % 8;
      const std::size_t index = (byte >> shift) & ((1u << layout.bits) - 1);
      // An index past a short palette draws black, as the system draws it.
      if (index >= layout.palette_count) return 0;
      return Rgb(file, layout.palette_at + index * layout.palette_entry);
    }
  }
}

}  // namespace

bool DecodeBitmap(const std::string& file, RgbaImage& image) {
  image = RgbaImage{};
  Layout layout;
  if (!ReadHeaders(file, layout)) return false;
  const std::int64_t height = layout.height < 0 ? -layout.height : layout.height;
  if (layout.width <= 0 || height == 0 || layout.width > kMaxPictureSide ||
      height > kMaxPictureSide)
    return false;
  const std::size_t stride = static_cast<std::size_t>((layout.width * layout.bits + 31) / 32 * 4);
  const std::size_t offset = U32(file, 10);
  if (offset > file.size() || file.size() - offset < stride * static_cast<std::size_t>(height))
    return false;

  RgbaImage out;
  out.width = static_cast<int>(layout.width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const int stored = layout.height < 0 ? y : out.height - 1 - y;
    const std::size_t row = offset + static_cast<std::size_t>(stored) * stride;
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          kOpaque | PixelOf(file, layout, row, x);
  }
  image = std::move(out);
  return true;
}

void MakeBottomLeftTransparent(RgbaImage& image) {
  if (image.Empty()) return;
  const std::uint32_t key = image.At(0, image.height - 1) & 0x00FFFFFFu;
  for (std::uint32_t& pixel : image.pixels) {
    const std::uint32_t rgb = pixel & 0x00FFFFFFu;
    pixel = rgb == key ? rgb : (kOpaque | rgb);
  }
}

}  // namespace kvizor
