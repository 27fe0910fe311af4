/*
 * Turns the bytes of a Windows bitmap file into opaque 32-bit pixels, top row first. DecodeBitmap
 * has the headers read into a Layout, checks the stated size and the pixel offset, and then picks
 * the uncompressed or the run-length decoder. Both find their colours through the palette position
 * or masks kept in the Layout. The small byte readers check no bounds, so each step must prove the
 * file long enough before it reads. Making one colour transparent is a separate pass over the
 * finished pixels.
 */
#include "testwindow/picture.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string_view>

#include "testwindow/bitmap_rle.h"

namespace kvizor {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

// Low byte first: 0x34 0x12 gives 0x1234. The casts to unsigned char keep a byte of 0x80 or more
// from being sign-extended over the higher bits. The caller makes sure that at + 1 lies inside the
// string.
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

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // An empty mask has no lowest bit: countr_zero would give 32, and shifting a 32-bit value that
  // far is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t top = mask >> shift;
  const std::uint64_t value = (pixel & mask) >> shift;
  // Rounds to the nearest step. For a five-bit channel top is 31, so 31 gives 255 and 16 gives
  // (4080 + 15) / 31 = 132. The sum is done in 64 bits because a wide mask times 255 would
  // overflow 32.
  return static_cast<std::uint32_t>((value * 255 + top / 2) / top);
}

// What the decoders need from the headers. Offsets count from the start of the file. Above 8 bits
// per pixel palette_count stays 0, and at 8 bits or fewer the masks stay 0.
struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored from the top
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t masks[3] = {};  // red, green, blue of 16 and 32 bits
  std::size_t palette_at = 0;
  std::size_t palette_entry = 4;  // 3 with the old core header
  std::size_t palette_count = 0;
};

bool KnownInfoSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ValidDepth(std::uint32_t compression, int bits) {
  switch (compression) {
    case kRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8:
      return bits == 8;
    case kRle4:
      return bits == 4;
    case kBitfields:
      return bits == 16 || bits == 32;
    default:
      return false;  // JPEG, PNG and the rest are not task pictures
  }
}

// The masks of BI_BITFIELDS follow a plain info header or sit inside a V4/V5
// one; without them 16 bits are 5-5-5 and 32 bits are 8-8-8.
bool ReadMasks(const std::string& file, std::uint32_t info_size, Layout& layout) {
  if (layout.compression != kBitfields) {
    const bool five = layout.bits == 16;
    layout.masks[0] = five ? 0x7C00 : 0xFF0000;
    layout.masks[1] = five ? 0x03E0 : 0x00FF00;
    layout.masks[2] = five ? 0x001F : 0x0000FF;
    return true;
  }
  // One offset, 14 + 40 = 54, serves both cases: right behind a 40-byte header, or inside a longer
  // one.
  constexpr std::size_t kMasksAt = kFileHeader + 40;
  if (file.size() < kMasksAt + 12) return false;
  for (int i = 0; i < 3; ++i) layout.masks[i] = U32(file, kMasksAt + 4 * i);
  // Masks behind a plain header push the end of the headers to byte 66, which the length check in
  // ReadHeaders then uses.
  if (info_size == 40) layout.palette_at = kMasksAt + 12;
  return true;
}

bool ReadHeaders(const std::string& file, Layout& layout) {
  // 26 bytes cover the size field at 14 and the whole core header, whose last field ends at byte
  // 25.
  if (file.size() < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t info_size = U32(file, kFileHeader);
  layout.palette_at = kFileHeader + info_size;
  std::uint32_t used = 0;
  if (info_size == 12) {
    layout.width = U16(file, 18);
    layout.height = U16(file, 20);
    layout.bits = static_cast<int>(U16(file, 24));
    layout.palette_entry = 3;
  } else {
    // The size is checked before the fields are read: the smallest accepted header, 40 bytes, puts
    // at least 54 in the file, and the last field read here ends at byte 49.
    if (!KnownInfoSize(info_size) || file.size() < layout.palette_at) return false;
    layout.width = static_cast<std::int32_t>(U32(file, 18));
    // The cast through a signed 32-bit type brings back the minus sign that marks rows stored from
    // the top.
    layout.height = static_cast<std::int32_t>(U32(file, 22));
    layout.bits = static_cast<int>(U16(file, 28));
    layout.compression = U32(file, 30);
    used = U32(file, 46);
  }
  if (!ValidDepth(layout.compression, layout.bits)) return false;
  if (layout.bits <= 8) {
    const std::size_t full = std::size_t{1} << layout.bits;
    // A count of 0 or one too large for the depth means a full palette: at 4 bits, 0 and 300 both
    // give 16, while 10 stays 10.
    layout.palette_count = (used == 0 || used > full) ? full : used;
  } else if (!ReadMasks(file, info_size, layout)) {
    return false;
  }
  // The whole palette must lie in the file. PaletteColour relies on this and tests the index only
  // against palette_count.
  return layout.palette_at + layout.palette_count * layout.palette_entry <= file.size();
}

std::uint32_t PaletteColour(const std::string& file, const Layout& layout, std::size_t index) {
  // An index past a short palette draws black, as the system draws it.
  if (index >= layout.palette_count) return 0;
  return Rgb(file, layout.palette_at + index * layout.palette_entry);
}

std::uint32_t MaskedColour(const Layout& layout, std::uint32_t pixel) {
  return Channel(pixel, layout.masks[0]) << 16 | Channel(pixel, layout.masks[1]) << 8 |
         Channel(pixel, layout.masks[2]);
}

std::uint32_t PixelOf(const std::string& file, const Layout& layout, std::size_t row, int x) {
  const auto at = static_cast<std::size_t>(x);
  switch (layout.bits) {
    case 16:
      return MaskedColour(layout, U16(file, row + at * 2));
    case 24:
      return Rgb(file, row + at * 3);
    case 32:
      return MaskedColour(layout, U32(file, row + at * 4));
    default: {
      // Depths of 1, 4 and 8 bits pack pixels from the high end of each byte. At 4 bits, x = 3
      // starts at bit 12: the second byte, shift 8 - 4 - 4 = 0, so its low half.
      const std::size_t bit = at * layout.bits;
      const unsigned byte = static_cast<unsigned char>(file[row + bit / 8]);
      const unsigned shift = 8 - layout.bits - bit % 8;
      return PaletteColour(file, layout, (byte >> shift) & ((1u << layout.bits) - 1));
    }
  }
}

// Row y of the picture (0 the top) as stored in the file.
int StoredRow(const Layout& layout, const RgbaImage& out, int y) {
  // With 10 rows stored from the bottom, the top row 0 is stored row 9.
  return layout.height < 0 ? y : out.height - 1 - y;
}

bool DecodeUncompressed(const std::string& file, const Layout& layout, std::size_t offset,
                        RgbaImage& out) {
  // Each stored row is padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, and
  // (120 + 31) / 32 * 4 gives 16 bytes, not 15.
  const auto stride = static_cast<std::size_t>((layout.width * layout.bits + 31) / 32 * 4);
  // The subtraction cannot wrap, because DecodeBitmap has refused an offset past the end. This
  // check has to precede the resize, and it also covers every read that PixelOf makes in a row.
  if (file.size() - offset < stride * static_cast<std::size_t>(out.height)) return false;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const std::size_t row = offset + static_cast<std::size_t>(StoredRow(layout, out, y)) * stride;
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          kOpaque | PixelOf(file, layout, row, x);
  }
  return true;
}

bool DecodeRunLength(const std::string& file, const Layout& layout, std::size_t offset,
                     RgbaImage& out) {
  if (layout.height < 0) return false;  // run-length pictures are stored bottom-up only
  // The runs expand into the pixels themselves as palette indices, bottom
  // row first; turned over and coloured in place, they cost no more memory
  // than the picture.
  std::vector<std::uint32_t>& pixels = out.pixels;
  // The new elements are zero, so pixels that the runs leave out stand for palette index 0.
  pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  const std::string_view data = std::string_view(file).substr(offset);
  if (!ExpandRle(data, layout.bits, out.width, out.height, pixels)) return false;
  const auto width = static_cast<std::ptrdiff_t>(out.width);
  // Half the rows are enough, as each swap settles two: with 5 rows, 0 and 4 then 1 and 3 change
  // places, and row 2 stays.
  for (std::ptrdiff_t y = 0; y < out.height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * width, pixels.begin() + (y + 1) * width,
                     pixels.begin() + (out.height - 1 - y) * width);
  // Until this loop each element is a palette index, and afterwards it is a colour, so it must run
  // exactly once.
  for (std::uint32_t& pixel : pixels) pixel = kOpaque | PaletteColour(file, layout, pixel);
  return true;
}

}  // namespace

// The caller's image is emptied at the start and filled only after full success, so no failure
// leaves half a picture in it.
bool DecodeBitmap(const std::string& file, RgbaImage& image, std::int64_t max_pixels) {
  image = RgbaImage{};
  Layout layout;
  if (!ReadHeaders(file, layout)) return false;
  // Taken in 64 bits, since the lowest 32-bit value has no positive counterpart in its own type.
  const std::int64_t height = layout.height < 0 ? -layout.height : layout.height;
  // With both sides limited first, the product stays at or below 16384 * 16384 and cannot overflow
  // 64 bits.
  if (layout.width <= 0 || height == 0 || layout.width > kMaxPictureSide ||
      height > kMaxPictureSide || layout.width * height > max_pixels)
    return false;
  const std::size_t offset = U32(file, 10);
  if (offset > file.size()) return false;

  RgbaImage out;
  out.width = static_cast<int>(layout.width);
  out.height = static_cast<int>(height);
  // Each decoder allocates the pixels once it knows the file can fill them:
  // a short uncompressed file stating a large picture costs nothing.
  const bool run_length = layout.compression == kRle8 || layout.compression == kRle4;
  const bool decoded = run_length ? DecodeRunLength(file, layout, offset, out)
                                  : DecodeUncompressed(file, layout, offset, out);
  if (!decoded) return false;
  image = std::move(out);
  return true;
}

void MakeBottomLeftTransparent(RgbaImage& image) {
  if (image.Empty()) return;
  // Rows run from the top, so height - 1 is the bottom one. The key is copied before the loop,
  // which rewrites that pixel too.
  const std::uint32_t key = image.At(0, image.height - 1) & 0x00FFFFFFu;
  for (std::uint32_t& pixel : image.pixels) {
    const std::uint32_t rgb = pixel & 0x00FFFFFFu;
    // Only the alpha byte differs: with key 0xFF00FF, the pixel 0xFFFF00FF becomes 0x00FF00FF and
    // keeps its colour bits.
    pixel = rgb == key ? rgb : (kOpaque | rgb);
  }
}

}  // namespace kvizor
