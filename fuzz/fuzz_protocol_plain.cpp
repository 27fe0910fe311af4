// A protocol's plain store bytes, compressed and masked by the target as
// SaveProtocol does: the file must load, and to the store the bytes give
// when loaded directly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kvizor/installation_settings.h"
#include "storage/masker.h"
#include "storage/packer.h"

namespace {

std::string ScratchFile() {
  return "/tmp/fuzz_protocol_plain-" + std::to_string(::getpid()) + ".p";
}

std::string Serialised(const kvizor::TManual& manual) {
  kvizor::TMemoryStream stream;
  manual.SaveToStream(stream);
  return stream.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string passphrase = kvizor::settings::kProtocolPassphrase;
  kvizor::TMemoryStream packed;
  if (!kvizor::CompressBlock(data, size, packed)) std::abort();
  if (!kvizor::MaskBlock(packed.bytes.data(), static_cast<std::int64_t>(packed.Size()), passphrase,
                         0))
    std::abort();
  static const std::string path = ScratchFile();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(packed.bytes.data(), 1, packed.Size(), file);
  std::fclose(file);
  kvizor::TManual loaded;
  if (kvizor::ReadProtocol(loaded, path, passphrase) != kvizor::LoadResult::kLoaded) std::abort();
  kvizor::TMemoryStream plain;
  plain.bytes.assign(reinterpret_cast<const char*>(data), size);
  kvizor::TManual direct;
  direct.LoadFromStream(plain);
  if (Serialised(loaded) != Serialised(direct)) std::abort();
  return 0;
}
