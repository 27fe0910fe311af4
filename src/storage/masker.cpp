/*
 * Turns a section store into the masked bytes of a protocol file and back. Saving serialises the
 * store, compresses it, masks the result and replaces the file; loading undoes these steps in
 * reverse, and since the mask is an XOR, one function serves both ways. The store is touched only
 * after unmasking and unpacking have succeeded, so a failed load leaves its old contents in place.
 */
#include "storage/masker.h"

#include <charconv>
#include <utility>

#include "kvizor/installation_settings.h"
#include "storage/digest.h"
#include "storage/packer.h"
#include "storage/read_only_file.h"
#include "storage/replace_file.h"

namespace kvizor {
namespace {

constexpr std::int64_t kTableSize = 64;

}  // namespace

bool MaskBlock(char* buffer, std::int64_t length, const std::string& key, std::int64_t start) {
  if (buffer == nullptr || length < 1 || key.empty() || start < 0) return true;
  std::string digest;
  if (HashBuffer(kHashSha512, key.data(), key.size(), digest) != kHashOk) return false;
  unsigned char table[kTableSize];
  for (std::int64_t i = 0; i < kTableSize; ++i) {
    // The digest is read as hex text, two characters to a table byte: for i = 1 these are
    // characters 2 and 3, and "ff" there gives 255.
    const char* pair = digest.data() + 2 * i;
    std::from_chars(pair, pair + 2, table[i], 16);
  }
  // Both terms are reduced before they are added, so a huge start cannot overflow the sum; a start
  // of 130 counts as 2.
  const std::int64_t origin =
      (start % kTableSize + settings::kMaskOffset % kTableSize) % kTableSize;
  for (std::int64_t i = 0; i < length; ++i) buffer[i] ^= table[(origin + i) % kTableSize];
  return true;
}

bool EncodeProtocol(const TManual& manual, const std::string& passphrase, std::string& bytes) {
  TMemoryStream plain;
  manual.SaveToStream(plain);
  TMemoryStream packed;
  if (!CompressBlock(plain.bytes.data(), plain.Size(), packed)) return false;
  // Unmasked bytes must never reach the disk.
  if (!MaskBlock(packed.bytes.data(), static_cast<std::int64_t>(packed.Size()), passphrase, 0))
    return false;
  bytes = std::move(packed.bytes);
  return true;
}

bool SaveProtocol(const TManual& manual, const std::string& path, const std::string& passphrase) {
  std::string bytes;
  return EncodeProtocol(manual, passphrase, bytes) && ReplaceFileContents(path, bytes);
}

LoadResult ReadProtocol(TManual& manual, const std::string& path, const std::string& passphrase) {
  std::string bytes;
  {
    ReadOnlyFile file(path);
    if (!file.IsOpen()) return file.OpenResult();
    const std::int64_t size = file.Size();
    if (size < 0) return LoadResult::kUnreadable;
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (size > kMaxProtocolFile) return LoadResult::kTooLarge;
    bytes.resize(static_cast<std::size_t>(size));
    if (!file.ReadFull(bytes.data(), bytes.size())) return LoadResult::kUnreadable;
  }
  return ReadProtocolBytes(manual, std::move(bytes), passphrase);
}

LoadResult ReadProtocolBytes(TManual& manual, std::string bytes, const std::string& passphrase) {
  if (static_cast<std::int64_t>(bytes.size()) > kMaxProtocolFile) return LoadResult::kTooLarge;
  if (!MaskBlock(bytes.data(), static_cast<std::int64_t>(bytes.size()), passphrase, 0))
    return LoadResult::kNoMaskTable;
  TMemoryStream plain;
  if (!DecompressBlock(bytes.data(), bytes.size(), plain, kMaxHeaderBytes))
    return LoadResult::kDamaged;
  // Unpacking leaves the position at the end and loading starts from the position, so without this
  // the store would come out empty.
  plain.Rewind();
  manual.LoadFromStream(plain);
  return LoadResult::kLoaded;
}

bool LoadProtocol(TManual& manual, const std::string& path, const std::string& passphrase) {
  return ReadProtocol(manual, path, passphrase) == LoadResult::kLoaded;
}

}  // namespace kvizor
