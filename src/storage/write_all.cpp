/*
 * Repeats write on the unwritten rest of the buffer until none is left.
 */
#include "storage/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace kvizor {

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* next = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, next, size);
    // Interrupted before any byte went out, so the same range is tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    next += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace kvizor
