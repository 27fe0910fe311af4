/*
 * Reads regular files through a descriptor that is opened and examined once, in the constructor. A
 * failed open is kept as a result for the caller to ask for, and the descriptor is closed with the
 * object. ReadSmallFile builds on this to fetch a whole file up to a size limit.
 */
#include "storage/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kvizor {

ReadOnlyFile::ReadOnlyFile(const std::string& path) {
  // O_NONBLOCK keeps the open itself from waiting for a pipe's writer;
  // reads of a regular file ignore it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is no directory, so nothing exists under that name
    // either. ENXIO comes, for example, from opening a socket.
    open_result_ = errno == ENOENT || errno == ENOTDIR ? LoadResult::kMissing
                   : errno == ENXIO                    ? LoadResult::kNotAFile
                                                       : LoadResult::kUnreadable;
    return;
  }
  struct stat info {};
  // The check runs on the open descriptor, not on the path, so it holds for the very file that is
  // read later.
  const bool examined = ::fstat(fd, &info) == 0;
  if (!examined || !S_ISREG(info.st_mode)) {
    open_result_ = examined ? LoadResult::kNotAFile : LoadResult::kUnreadable;
    ::close(fd);
    return;
  }
  fd_ = fd;
  open_result_ = LoadResult::kLoaded;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t ReadOnlyFile::Size() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return info.st_size;
}

bool ReadOnlyFile::Seek(std::int64_t position) {
  if (fd_ < 0 || position < 0) return false;
  return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

std::int64_t ReadOnlyFile::Read(void* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd_, out + done, size - done);
    // A signal that arrives before any byte was read is no failure, so the same read is tried
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // End of file: the caller gets a count below `size`, not an error.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

LoadResult ReadSmallFile(const std::string& path, std::int64_t max_size, std::string& bytes) {
  ReadOnlyFile file(path);
  if (!file.IsOpen()) return file.OpenResult();
  const std::int64_t size = file.Size();
  if (size < 0) return LoadResult::kUnreadable;
  if (size > max_size) return LoadResult::kTooLarge;
  // This also caps the read: a file that grows meanwhile still yields at most `size` bytes.
  bytes.resize(static_cast<std::size_t>(size));
  // A file being rewritten may come out shorter than it was a moment ago;
  // what arrived is what the file holds now.
  const std::int64_t got = file.Read(bytes.data(), bytes.size());
  if (got < 0) return LoadResult::kUnreadable;
  bytes.resize(static_cast<std::size_t>(got));
  return LoadResult::kLoaded;
}

}  // namespace kvizor
