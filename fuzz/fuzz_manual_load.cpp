// Arbitrary bytes as a serialised store: loading never crashes, and a
// store that keeps to the callers' limits (names without '=' or 0x02, every
// key line Key=Value) writes bytes that load back to the same store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/manual.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvizor::TMemoryStream input;
  input.bytes.assign(reinterpret_cast<const char*>(data), size);
  kvizor::TManual manual;
  manual.LoadFromStream(input);
  for (int i = 0; i < manual.SectionCount(); ++i) {
    if (manual.SectionName(i).find_first_of("=\x02") != std::string::npos) return 0;
    const kvizor::TFinder& keys = *manual.KeyList(i);
    for (int k = 0; k < keys.Count(); ++k) {
      if (keys.Line(k).find('=') == std::string::npos) return 0;
    }
  }
  kvizor::TMemoryStream saved;
  manual.SaveToStream(saved);
  saved.Rewind();
  kvizor::TManual again;
  again.LoadFromStream(saved);
  kvizor::TMemoryStream resaved;
  again.SaveToStream(resaved);
  if (resaved.bytes != saved.bytes) std::abort();
  return 0;
}
