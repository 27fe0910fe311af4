// Arbitrary bytes as a protocol file: loading never crashes, and a failed
// load leaves the store as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kvizor/installation_settings.h"
#include "storage/masker.h"

namespace {

std::string ScratchFile() {
  return "/tmp/fuzz_protocol_load-" + std::to_string(::getpid()) + ".p";
}

std::string Serialised(const kvizor::TManual& manual) {
  kvizor::TMemoryStream stream;
  manual.SaveToStream(stream);
  return stream.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFile();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  kvizor::TManual manual;
  manual.WriteString("Keep", "k", "v");
  const std::string before = Serialised(manual);
  if (!kvizor::LoadProtocol(manual, path, kvizor::settings::kProtocolPassphrase) &&
      Serialised(manual) != before) {
    std::abort();
  }
  return 0;
}
