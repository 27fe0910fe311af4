/*
 * Tells whether a picture would be shown, and if not, why. The limits are first checked against
 * the size claimed in the header, and only then does the real decoder run, so an oversized picture
 * gets its own message instead of the general one. The packed variant unpacks the block and hands
 * the result to the same check.
 */
#include "common/station_picture.h"

#include <cstdint>

#include "storage/packer.h"
#include "testwindow/picture.h"

namespace kvizor::tool {
namespace {

// Reads from the highest byte down, the lowest byte coming first in the file: 2A 01 gives 1, then
// 1 × 256 + 42 = 298. The caller must make sure that at + count lies within the string.
std::uint32_t Le(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The size the bitmap's header claims, so that a picture too large is named
// as such rather than as an unreadable one; 0×0 when there is no header.
void ClaimedSize(const std::string& bitmap, std::int64_t& width, std::int64_t& height) {
  width = height = 0;
  constexpr std::size_t kCoreHeaderEnd = 26;
  // Both layouts fit in these 26 bytes: the last read of the longer one takes bytes 22 to 25.
  if (bitmap.size() < kCoreHeaderEnd) return;
  const bool core = Le(bitmap, 14, 4) == 12;  // the oldest header: 16-bit sides
  width = core ? Le(bitmap, 18, 2) : static_cast<std::int32_t>(Le(bitmap, 18, 4));
  height = core ? Le(bitmap, 20, 2) : static_cast<std::int32_t>(Le(bitmap, 22, 4));
  // BMP marks rows stored top-down with a negative height. The 64-bit type can also hold the
  // negated lowest 32-bit value.
  if (height < 0) height = -height;
}

std::string SizeText(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + "×" + std::to_string(height);
}

}  // namespace

StationView ViewBitmapAsStation(const std::string& bitmap) {
  if (bitmap.compare(0, 2, "BM") != 0) return {0, 0, "это не рисунок BMP"};
  std::int64_t width = 0, height = 0;
  ClaimedSize(bitmap, width, height);
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return {0, 0,
            "рисунок " + SizeText(width, height) + ": сторона больше " +
                std::to_string(kMaxPictureSide) + " точек"};
  if (width * height > kMaxPicturePixels)
    return {0, 0,
            "рисунок " + SizeText(width, height) + ": больше " + std::to_string(kMaxPicturePixels) +
                " точек"};
  if (bitmap.size() > kMaxPictureBytes)
    return {0, 0, "файл рисунка больше " + std::to_string(kMaxPictureBytes >> 20) + " МБ"};
  RgbaImage image;
  if (!DecodeBitmap(bitmap, image))
    return {0, 0,
            "такой BMP станция не читает: нужен заголовок Windows, 1, 4, 8, 16, 24 или 32 бита "
            "на точку, без сжатия, RLE или BITFIELDS, и файл целиком"};
  return {image.width, image.height, {}};
}

StationView ViewPackedAsStation(const std::string& packed) {
  TMemoryStream bitmap;
  if (!DecompressBlock(packed.data(), packed.size(), bitmap)) return {0, 0, "не распаковывается"};
  StationView view = ViewBitmapAsStation(bitmap.bytes);
  if (!view.problem.empty()) view.problem = "распаковывается, но " + view.problem;
  return view;
}

}  // namespace kvizor::tool
