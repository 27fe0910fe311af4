// Arbitrary bytes as a task picture's bitmap file: decoding never crashes,
// and a decoded image holds exactly its width times height pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "testwindow/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  kvizor::RgbaImage image;
  if (!kvizor::DecodeBitmap(file, image)) {
    if (!image.Empty()) std::abort();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
    std::abort();
  kvizor::MakeBottomLeftTransparent(image);
  return 0;
}
