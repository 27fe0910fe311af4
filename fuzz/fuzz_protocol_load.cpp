// Arbitrary bytes as a protocol file: loading never crashes, and a failed
// load leaves the store as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "kvizor/installation_settings.h"
#include "storage/masker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvizor::TManual manual;
  manual.WriteString("Keep", "k", "v");
  const std::string before = kvizor::fuzz::Serialised(manual);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (kvizor::ReadProtocolBytes(manual, bytes, kvizor::settings::kProtocolPassphrase) !=
          kvizor::LoadResult::kLoaded &&
      kvizor::fuzz::Serialised(manual) != before) {
    std::abort();
  }
  return 0;
}
