// Arbitrary bytes as a task picture: decoding never crashes or reads past the
// file, and a decoded picture keeps to the stated limits.
//
// The pixel limit is lowered to a quarter of a million: a run-length file of
// a few bytes may rightly state sixteen million pixels, and each such run
// would spend its time clearing 64 MiB; a strip of the widest side still fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "testwindow/picture.h"

namespace {
constexpr std::int64_t kPixelCap = std::int64_t{1} << 18;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  kvizor::RgbaImage image;
  if (!kvizor::DecodeBitmap(file, image, kPixelCap)) {
    if (!image.Empty()) std::abort();
    return 0;
  }
  if (image.width < 1 || image.height < 1 || image.width > kvizor::kMaxPictureSide ||
      image.height > kvizor::kMaxPictureSide ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      static_cast<std::int64_t>(image.pixels.size()) > kPixelCap)
    std::abort();
  kvizor::MakeBottomLeftTransparent(image);
  return 0;
}
