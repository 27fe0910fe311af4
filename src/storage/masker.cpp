#include "storage/masker.h"

#include <cstdlib>

#include "kvizor/installation_settings.h"
#include "storage/digest.h"
#include "storage/packer.h"
#include "storage/read_only_file.h"
#include "storage/replace_file.h"

namespace kvizor {
namespace {

constexpr std::int64_t kTableSize = 64;

}  // namespace

void MaskBlock(char* buffer, std::int64_t length, const std::string& key, std::int64_t start) {
  if (buffer == nullptr || length < 1 || key.empty() || start < 0) return;
  std::string digest;
  const int code = HashBuffer(kHashSha512, key.data(), key.size(), digest);
  // Cannot happen for SHA-512 over a text; unmasked output must never leave.
  if (code != kHashOk) std::exit(code);
  unsigned char table[kTableSize];
  for (std::int64_t i = 0; i < kTableSize; ++i) {
    table[i] = static_cast<unsigned char>(std::stoi(digest.substr(2 * i, 2), nullptr, 16));
  }
  const std::int64_t origin =
      (start % kTableSize + settings::kMaskOffset % kTableSize) % kTableSize;
  for (std::int64_t i = 0; i < length; ++i) buffer[i] ^= table[(origin + i) % kTableSize];
}

bool SaveProtocol(const TManual& manual, const std::string& path, const std::string& passphrase) {
  TMemoryStream plain;
  manual.SaveToStream(plain);
  TMemoryStream packed;
  if (!CompressBlock(plain.bytes.data(), plain.Size(), packed)) return false;
  MaskBlock(packed.bytes.data(), static_cast<std::int64_t>(packed.Size()), passphrase, 0);
  return ReplaceFileContents(path, packed.bytes);
}

bool LoadProtocol(TManual& manual, const std::string& path, const std::string& passphrase) {
  std::string bytes;
  {
    ReadOnlyFile file(path);
    const std::int64_t size = file.IsOpen() ? file.Size() : -1;
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    if (!file.ReadFull(bytes.data(), bytes.size())) return false;
  }
  MaskBlock(bytes.data(), static_cast<std::int64_t>(bytes.size()), passphrase, 0);
  TMemoryStream plain;
  if (!DecompressBlock(bytes.data(), bytes.size(), plain)) return false;
  plain.Rewind();
  manual.LoadFromStream(plain);
  return true;
}

}  // namespace kvizor
