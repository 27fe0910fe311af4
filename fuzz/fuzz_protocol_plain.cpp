// A protocol's plain store bytes, compressed and masked by the target as
// SaveProtocol does: the file must load, and to the store the bytes give
// when loaded directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "kvizor/installation_settings.h"
#include "storage/masker.h"
#include "storage/packer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string passphrase = kvizor::settings::kProtocolPassphrase;
  kvizor::TMemoryStream packed;
  if (!kvizor::CompressBlock(data, size, packed)) std::abort();
  if (!kvizor::MaskBlock(packed.bytes.data(), static_cast<std::int64_t>(packed.Size()), passphrase,
                         0))
    std::abort();
  kvizor::TManual loaded;
  if (kvizor::ReadProtocolBytes(loaded, packed.bytes, passphrase) != kvizor::LoadResult::kLoaded)
    std::abort();
  kvizor::TMemoryStream plain;
  plain.bytes.assign(reinterpret_cast<const char*>(data), size);
  kvizor::TManual direct;
  direct.LoadFromStream(plain);
  if (kvizor::fuzz::Serialised(loaded) != kvizor::fuzz::Serialised(direct)) std::abort();
  return 0;
}
