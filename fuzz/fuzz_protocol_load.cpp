// Arbitrary bytes as a protocol file: loading never crashes, a failed load
// leaves the store as it was, the bytes read from a file as the station
// reads them give what they give from memory, and a loaded store that keeps
// to the callers' limits encodes to a file that loads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "kvizor/installation_settings.h"
#include "storage/masker.h"

namespace {

// What a store holds before the load.
void Keep(kvizor::TManual& manual) {
  manual.WriteString("Keep", "k", "v");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = kvizor::fuzz::ScratchFile("fuzz_protocol_load", ".p");
  const std::string passphrase = kvizor::settings::kProtocolPassphrase;
  kvizor::TManual manual;
  Keep(manual);
  const std::string before = kvizor::fuzz::Serialised(manual);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const kvizor::LoadResult result = kvizor::ReadProtocolBytes(manual, bytes, passphrase);
  const std::string loaded = kvizor::fuzz::Serialised(manual);
  if (result != kvizor::LoadResult::kLoaded && loaded != before) std::abort();

  kvizor::TManual from_file;
  Keep(from_file);
  if (!kvizor::fuzz::WriteScratch(path, data, size) ||
      kvizor::ReadProtocol(from_file, path, passphrase) != result ||
      kvizor::fuzz::Serialised(from_file) != loaded)
    std::abort();

  if (result != kvizor::LoadResult::kLoaded || !kvizor::fuzz::KeepsToLimits(manual)) return 0;
  std::string encoded;
  kvizor::TManual again;
  if (!kvizor::EncodeProtocol(manual, passphrase, encoded) ||
      !kvizor::fuzz::WriteScratch(path, encoded.data(), encoded.size()) ||
      !kvizor::LoadProtocol(again, path, passphrase) || kvizor::fuzz::Serialised(again) != loaded)
    std::abort();
  return 0;
}
