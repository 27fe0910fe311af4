#pragma once
// Writing a whole buffer to a file descriptor.
#include <cstddef>

namespace kvizor {

// Writes all `size` bytes, resuming after short writes and interrupted
// calls; false when a write fails or makes no progress.
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace kvizor
