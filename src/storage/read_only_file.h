#pragma once
// An existing regular file opened for reading, closed on every path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/byte_source.h"
#include "storage/load_result.h"

namespace kvizor {

class ReadOnlyFile final : public ByteSource {
 public:
  // Anything but a regular file (a pipe, a device, a directory) is refused
  // before a read could block on it.
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile() override;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // kLoaded when open, else why not: kMissing, kNotAFile or kUnreadable.
  LoadResult OpenResult() const { return open_result_; }
  // Size in bytes, or -1 when it cannot be determined.
  std::int64_t Size() const override;
  // Moves to an absolute position; false when it is negative or refused.
  bool Seek(std::int64_t position);
  // Reads up to `size` bytes from the position, retrying short reads; the
  // count that arrived, or -1 when a read failed.
  std::int64_t Read(void* buffer, std::size_t size);
  // True when exactly `size` bytes arrived.
  bool ReadFull(void* buffer, std::size_t size) {
    return Read(buffer, size) == static_cast<std::int64_t>(size);
  }
  bool ReadAt(std::int64_t position, void* buffer, std::size_t size) override {
    return Seek(position) && ReadFull(buffer, size);
  }

 private:
  int fd_ = -1;
  LoadResult open_result_ = LoadResult::kUnreadable;
};

// Reads a whole regular file of at most `max_size` bytes into `bytes`, with
// the guards of ReadOnlyFile: a pipe or a device left in a folder can
// neither block the reader nor feed it without end.
LoadResult ReadSmallFile(const std::string& path, std::int64_t max_size, std::string& bytes);

}  // namespace kvizor
