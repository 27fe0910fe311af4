#pragma once
// Memory blocks to and from the zlib format (header, deflate data, Adler-32).
#include <cstddef>

#include "storage/memory_stream.h"

namespace kvizor {

// Compresses `size` bytes at `data` and appends the zlib stream to `out` at
// its position. True on success.
bool CompressBlock(const void* data, std::size_t size, TMemoryStream& out);
// Decompresses the zlib stream that starts at `data` (at most `size` bytes)
// and appends the bytes to `out`. True only when the stream ended properly
// with a matching checksum; bytes after its end are ignored. Output beyond
// 256 MiB is refused as damaged. After a failure
// `out` may hold part of the output, which callers must not use.
bool DecompressBlock(const void* data, std::size_t size, TMemoryStream& out);

}  // namespace kvizor
