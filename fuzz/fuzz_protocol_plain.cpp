// A protocol's plain store bytes, packed and masked by the target as a saved
// file is (in stored zlib blocks; the compressor has a target of its own):
// the file must load, and to the store the bytes give when loaded directly;
// a loaded store that keeps to the callers' limits agrees with the store's
// read and write calls and encodes, compressed, to bytes that load back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz_support.h"
#include "kvizor/installation_settings.h"
#include "storage/masker.h"
#include "storage/packer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string passphrase = kvizor::settings::kProtocolPassphrase;
  std::string packed =
      kvizor::fuzz::StoredZlib(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!kvizor::MaskBlock(packed.data(), static_cast<std::int64_t>(packed.size()), passphrase, 0))
    std::abort();
  kvizor::TManual loaded;
  if (kvizor::ReadProtocolBytes(loaded, std::move(packed), passphrase) !=
      kvizor::LoadResult::kLoaded)
    std::abort();
  kvizor::TMemoryStream plain;
  plain.bytes.assign(reinterpret_cast<const char*>(data), size);
  kvizor::TManual direct;
  direct.LoadFromStream(plain);
  const std::string bytes = kvizor::fuzz::Serialised(loaded);
  if (bytes != kvizor::fuzz::Serialised(direct)) std::abort();
  if (!kvizor::fuzz::KeepsToLimits(loaded)) return 0;
  if (!kvizor::fuzz::ReadsAndWritesAlike(loaded)) std::abort();
  std::string encoded;
  kvizor::TManual again;
  if (!kvizor::EncodeProtocol(loaded, passphrase, encoded) ||
      kvizor::ReadProtocolBytes(again, std::move(encoded), passphrase) !=
          kvizor::LoadResult::kLoaded ||
      kvizor::fuzz::Serialised(again) != bytes)
    std::abort();
  return 0;
}
