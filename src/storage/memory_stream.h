#pragma once
// A growable in-memory byte stream: the bytes and a position, as the store,
// the codecs and the bank reader pass blocks between each other.
#include <algorithm>
#include <cstddef>
#include <string>

namespace kvizor {

struct TMemoryStream {
  std::string bytes;
  std::size_t position = 0;

  std::size_t Size() const { return bytes.size(); }
  void Rewind() { position = 0; }
  // Writes at the position (overwriting, then growing) and moves past it.
  void Write(const char* data, std::size_t size) {
    if (position > bytes.size()) bytes.resize(position);
    const std::size_t overlap = std::min(size, bytes.size() - position);
    bytes.replace(position, overlap, data, size);
    position += size;
  }
  void Write(const std::string& data) { Write(data.data(), data.size()); }
};

}  // namespace kvizor
