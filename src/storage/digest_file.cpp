// Digests of file ranges and the integrity trailer.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "storage/digest.h"
#include "storage/read_only_file.h"
#include "storage/write_all.h"

namespace kvizor {
namespace {

// One block buffer streams any file in constant memory.
constexpr std::size_t kBlock = 64 * 1024;

// Feeds `count` bytes from the file's position into the context; false when
// a read fails or gives nothing. A block is read before the count is looked
// at, so a range that starts at the end of the file fails.
bool FeedRange(ReadOnlyFile& file, THashContext& context, std::uint64_t count) {
  std::vector<unsigned char> block(kBlock);
  std::uint64_t missing = count;
  do {
    const std::int64_t got = file.Read(block.data(), kBlock);
    if (got <= 0) return false;
    // The last block may run past the range: with 10 bytes missing and 64 KiB read, only the first
    // 10 are hashed.
    const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(got), missing);
    HashUpdate(&context, block.data(), static_cast<std::size_t>(take));
    missing -= take;
  } while (missing > 0);
  return true;
}

// Takes two digits per byte: "1f" gives 1 << 4 | 15, that is 31. Letters must be lowercase, since
// 87 is 'a' - 10. Text shorter than 128 digits leaves the remaining bytes zero.
std::array<unsigned char, kTrailerSize> BytesOfHex(const std::string& hex) {
  std::array<unsigned char, kTrailerSize> bytes{};
  auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c - 87; };
  for (std::size_t i = 0; i < bytes.size() && 2 * i + 1 < hex.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(value(hex[2 * i]) << 4 | value(hex[2 * i + 1]));
  }
  return bytes;
}

}  // namespace

std::int64_t FileSize(const std::string& path) {
  const ReadOnlyFile file(path);
  return file.IsOpen() ? file.Size() : -1;
}

int HashFile(std::int32_t algorithm, const std::string& path, std::uint64_t first,
             std::uint64_t last, std::string& digest) {
  const std::int64_t size = FileSize(path);
  // The size is asked for first, so a missing file gives kHashNoFileSize even with an unknown
  // algorithm.
  if (size < 0) return kHashNoFileSize;
  THashContext context;
  const int code = HashInit(&context, algorithm);
  if (code != kHashOk) return code;
  // For a file of 100 bytes a `last` of -1 becomes 99, and from 0 the count is 100. For an empty
  // file `last` wraps and the count comes to 0; FeedRange then gets no bytes and the range is
  // unreadable.
  if (last >= static_cast<std::uint64_t>(size)) last = static_cast<std::uint64_t>(size) - 1;
  // An end before the start wraps to a huge count: the file ends first.
  const std::uint64_t count = last + 1 - first;
  ReadOnlyFile file(path);
  // Seek takes a signed offset, so a start above INT64_MAX is refused before the cast.
  if (!file.IsOpen() || first > static_cast<std::uint64_t>(INT64_MAX) ||
      !file.Seek(static_cast<std::int64_t>(first)) || !FeedRange(file, context, count)) {
    return kHashRangeUnreadable;
  }
  return HashFinal(&context, digest);
}

TrailerCheck ExamineTrailer(const std::string& path) {
  std::array<unsigned char, kTrailerSize> trailer{};
  std::int64_t size = 0;
  {
    ReadOnlyFile file(path);
    switch (file.OpenResult()) {
      case LoadResult::kLoaded:
        break;
      case LoadResult::kMissing:
        return TrailerCheck::kMissing;
      case LoadResult::kNotAFile:
        return TrailerCheck::kNotAFile;
      default:
        return TrailerCheck::kUnreadable;
    }
    size = file.Size();
    if (size < 0) return TrailerCheck::kUnreadable;
    // From here on at least one byte precedes the trailer, so the subtractions below cannot wrap.
    if (size <= static_cast<std::int64_t>(kTrailerSize)) return TrailerCheck::kTooShort;
    if (!file.ReadAt(size - kTrailerSize, trailer.data(), trailer.size()))
      return TrailerCheck::kUnreadable;
  }
  std::string digest;
  // In a file of 100 bytes the trailer starts at 36 and the body is bytes 0..35.
  const auto body_last = static_cast<std::uint64_t>(size - kTrailerSize - 1);
  if (HashFile(kHashSha512, path, 0, body_last, digest) != kHashOk)
    return TrailerCheck::kUnreadable;
  return BytesOfHex(digest) == trailer ? TrailerCheck::kHolds : TrailerCheck::kMismatch;
}

bool CheckTrailer(const std::string& path) {
  return ExamineTrailer(path) == TrailerCheck::kHolds;
}

// The file is opened for writing only after it has been hashed, so a failed read leaves it
// unchanged. A second call adds another trailer, which covers the first one too.
bool AppendTrailer(const std::string& path) {
  THashContext context;
  HashInit(&context, kHashSha512);
  {
    ReadOnlyFile file(path);
    const std::int64_t size = file.IsOpen() ? file.Size() : -1;
    // FeedRange fails at the end of a file, so an empty file skips it and gets the digest of no
    // bytes.
    if (size < 0 || (size > 0 && !FeedRange(file, context, static_cast<std::uint64_t>(size)))) {
      return false;
    }
  }
  std::string digest;
  HashFinal(&context, digest);
  const std::array<unsigned char, kTrailerSize> trailer = BytesOfHex(digest);
  // Without O_CREAT a file that has gone since the read is not made anew.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, trailer.data(), trailer.size());
  // close runs first, so the descriptor is released even after a failed write.
  return ::close(fd) == 0 && written;
}

}  // namespace kvizor
