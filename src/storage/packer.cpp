#include "storage/packer.h"

#include <zlib.h>

#include <climits>

namespace kvizor {
namespace {

// Output grows by at most this much per call of the codec.
constexpr std::size_t kChunk = 1024;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

// zlib counts input in uInt; blocks beyond that are fed in turns.
void FeedInput(z_stream& stream, const unsigned char*& next, std::size_t& left) {
  if (stream.avail_in != 0 || left == 0) return;
  const std::size_t piece = left < UINT_MAX ? left : UINT_MAX;
  stream.next_in = const_cast<unsigned char*>(next);
  stream.avail_in = static_cast<uInt>(piece);
  next += piece;
  left -= piece;
}

// Runs `step` with fresh 1 KiB output windows until it reports the stream's
// end, appending what each call produced. False on any other result.
template <typename Step>
bool Drive(z_stream& stream, const void* data, std::size_t size, TMemoryStream& out, Step step) {
  const auto* next = static_cast<const unsigned char*>(data);
  std::size_t left = size;
  unsigned char buffer[kChunk];
  for (;;) {
    FeedInput(stream, next, left);
    stream.next_out = buffer;
    stream.avail_out = kChunk;
    const int result = step(left == 0);
    if (result != Z_OK && result != Z_STREAM_END) return false;
    out.Write(reinterpret_cast<const char*>(buffer), kChunk - stream.avail_out);
    if (result == Z_STREAM_END) return true;
  }
}

}  // namespace

bool CompressBlock(const void* data, std::size_t size, TMemoryStream& out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  const bool ended = Drive(stream, data, size, out, [&stream](bool last_input) {
    return deflate(&stream, last_input ? Z_FINISH : Z_NO_FLUSH);
  });
  return deflateEnd(&stream) == Z_OK && ended;
}

bool DecompressBlock(const void* data, std::size_t size, TMemoryStream& out, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, kWindowBits) != Z_OK) return false;
  const bool ended = Drive(stream, data, size, out, [&stream, limit](bool) {
    return stream.total_out > limit ? Z_MEM_ERROR : inflate(&stream, Z_NO_FLUSH);
  });
  return inflateEnd(&stream) == Z_OK && ended;
}

}  // namespace kvizor
