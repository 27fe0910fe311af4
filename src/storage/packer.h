#pragma once
// Memory blocks to and from the zlib format (header, deflate data, Adler-32).
#include <cstddef>

#include "storage/memory_stream.h"

namespace kvizor {

// Compresses `size` bytes at `data` and appends the zlib stream to `out` at
// its position. True on success.
bool CompressBlock(const void* data, std::size_t size, TMemoryStream& out);
// Bounds on what a block may inflate to. Every real bank header and
// protocol stays under 1 MiB; a forged one is refused early instead of
// growing to whatever its zlib stream claims.
inline constexpr std::size_t kMaxHeaderBytes = std::size_t{16} << 20;
// A 24-bit bitmap of 4096 x 4096 pixels, larger than any screen of the
// stations, with room to spare.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{64} << 20;

// Decompresses the zlib stream that starts at `data` (at most `size` bytes)
// and appends the bytes to `out`. True only when the stream ended properly
// with a matching checksum; bytes after its end are ignored. Output beyond
// `limit` is refused as damaged. After a failure `out` may hold part of the
// output, which callers must not use.
bool DecompressBlock(const void* data, std::size_t size, TMemoryStream& out,
                     std::size_t limit = kMaxPictureBytes);

}  // namespace kvizor
