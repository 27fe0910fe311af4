#include "testwindow/bitmap_rle.h"

#include <algorithm>
#include <cstddef>

namespace kvizor {
namespace {

// The write position in the index buffer, bottom row first.
class RleCursor {
 public:
  RleCursor(int width, int height, std::vector<std::uint32_t>& indices)
      : width_(width), height_(height), indices_(indices) {}

  bool Done() const { return y_ >= height_; }
  // Positions stop at the right edge and the top, so no run moves them far.
  void Put(std::uint8_t index) {
    if (Done() || x_ >= width_) return;
    indices_[static_cast<std::size_t>(y_) * width_ + x_] = index;
    ++x_;
  }
  void NextLine() {
    x_ = 0;
    ++y_;
  }
  void Move(int dx, int dy) {
    x_ = std::min(x_ + dx, width_);
    y_ = std::min(y_ + dy, height_);
  }

 private:
  int width_, height_;
  std::vector<std::uint32_t>& indices_;
  int x_ = 0, y_ = 0;
};

// The index of pixel `i` of a run whose byte is `byte`: with 4 bits the two
// nibbles alternate, high one first.
std::uint8_t IndexOf(std::uint8_t byte, int bits, int i) {
  if (bits == 8) return byte;
  return i % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

}  // namespace

bool ExpandRle(std::string_view data, int bits, int width, int height,
               std::vector<std::uint32_t>& indices) {
  RleCursor cursor(width, height, indices);
  std::size_t at = 0;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(data[i]); };
  while (!cursor.Done()) {
    if (data.size() - at < 2) return false;
    const int count = byte(at);
    const std::uint8_t value = byte(at + 1);
    at += 2;
    if (count > 0) {  // an encoded run: `count` pixels of one byte
      for (int i = 0; i < count; ++i) cursor.Put(IndexOf(value, bits, i));
    } else if (value == 0) {
      cursor.NextLine();
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (data.size() - at < 2) return false;
      cursor.Move(byte(at), byte(at + 1));
      at += 2;
    } else {  // an absolute run of `value` pixels, padded to a 16-bit word
      const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
      const std::size_t padded = (bytes + 1) / 2 * 2;
      if (data.size() - at < padded) return false;
      for (int i = 0; i < value; ++i)
        cursor.Put(IndexOf(byte(at + static_cast<std::size_t>(bits == 8 ? i : i / 2)), bits, i));
      at += padded;
    }
  }
  return true;  // a delta past the top ends the picture
}

}  // namespace kvizor
