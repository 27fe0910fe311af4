#pragma once
// Bytes a reader takes by position: a file on disk (ReadOnlyFile), or a
// buffer in memory, so that the parsers behind the file readers run on
// bytes alone, as the fuzzers and the tests give them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kvizor {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Size in bytes, or -1 when it cannot be determined.
  virtual std::int64_t Size() const = 0;
  // True when exactly `size` bytes from `position` arrived in `buffer`.
  virtual bool ReadAt(std::int64_t position, void* buffer, std::size_t size) = 0;
};

// A view of bytes held elsewhere, which must outlive it.
class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}

  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  bool ReadAt(std::int64_t position, void* buffer, std::size_t size) override {
    if (position < 0 || static_cast<std::uint64_t>(position) > bytes_.size() ||
        size > bytes_.size() - static_cast<std::size_t>(position))
      return false;
    if (size > 0) std::memcpy(buffer, bytes_.data() + position, size);
    return true;
  }

 private:
  std::string_view bytes_;
};

}  // namespace kvizor
