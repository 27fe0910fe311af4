#pragma once
// Message digests chosen by algorithm number, given as lowercase hex text,
// and the integrity trailer: the SHA-512 of a file's bytes in its last 64.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kvizor {

// Algorithm numbers. Others (262, 264..268 included) are unknown.
enum HashAlgorithm : std::int32_t {
  kHashMd2 = 257,
  kHashMd4 = 258,
  kHashMd5 = 259,
  kHashCrc32Msb = 260,  // CRC-32/BZIP2
  kHashCrc32 = 261,     // reflected CRC-32, as zlib
  kHashGost = 263,      // GOST R 34.11-94, test parameter set
  kHashSha1 = 269,
  kHashSha256 = 270,
  kHashSha384 = 271,
  kHashSha512 = 272,
};

// Result codes of the digest functions.
enum HashResult : int {
  kHashOk = 0,
  kHashUnknownAlgorithm = 1,
  kHashNoContext = 2,
  kHashNoState = 3,
  kHashRangeUnreadable = 4,
  kHashNoFileSize = 5,
};

struct HashState;
struct HashStateDeleter {
  void operator()(HashState* state) const;
};

// A running digest: state exists from HashInit to HashFinal.
struct THashContext {
  std::int32_t Algorithm = 0;
  std::unique_ptr<HashState, HashStateDeleter> State;
};

int HashInit(THashContext* context, std::int32_t algorithm);
int HashUpdate(THashContext* context, const void* data, std::size_t length);
// Writes the digest text only on success.
int HashFinal(THashContext* context, std::string& digest);
int HashBuffer(std::int32_t algorithm, const void* data, std::size_t length, std::string& digest);

// Size of the file in bytes, or -1 when it cannot be opened.
std::int64_t FileSize(const std::string& path);
// Digest of the file's bytes first..last inclusive, `last` clipped to the
// final byte (pass -1 for "to the end"). 5: no size; 4: the range cannot be
// read in full (it starts at or past the end, or a read fails).
int HashFile(std::int32_t algorithm, const std::string& path, std::uint64_t first,
             std::uint64_t last, std::string& digest);

// Bytes of an integrity trailer.
inline constexpr std::size_t kTrailerSize = 64;
// What the check of a file's trailer found.
enum class TrailerCheck {
  kHolds,       // longer than its trailer, which is the SHA-512 of all before it
  kMismatch,    // read whole, and the last 64 bytes are not that SHA-512
  kTooShort,    // no longer than a trailer: nothing it could protect
  kMissing,     // no file under that name
  kNotAFile,    // a directory, a pipe or a device
  kUnreadable,  // it cannot be opened, or a read failed
};
TrailerCheck ExamineTrailer(const std::string& path);
// ExamineTrailer for callers that need only whether it holds.
bool CheckTrailer(const std::string& path);
// Appends the SHA-512 of the file's present bytes to it. False on any I/O
// failure.
bool AppendTrailer(const std::string& path);

}  // namespace kvizor
