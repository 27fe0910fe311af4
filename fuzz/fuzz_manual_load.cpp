// Arbitrary bytes as a serialised store: loading never crashes and gives
// the store that putting each line in place through Search gives (on inputs
// of up to 64 lines), and a store that keeps to the callers' limits (names
// without '=' or 0x02, every key line Key=Value) writes bytes that load back
// to the same store and agrees with the store's read and write calls.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "storage/manual.h"

namespace {

// The loading rule read literally: every section name and key line goes
// through Search, one after another.
void LoadLineByLine(const std::string& bytes, kvizor::TManual& store) {
  kvizor::TFinder* keys = nullptr;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x01' && (bytes[i] != '\x02' || keys == nullptr)) continue;
    const std::string text = bytes.substr(start, i - start);
    start = i + 1;
    int at = 0;
    if (bytes[i] == '\x01') {
      if (!store.Search(text, at)) store.Insert(at, text, std::make_unique<kvizor::TFinder>());
      keys = store.Object(at);
    } else if (keys->Search(text, at)) {
      keys->SetLine(at, text);
    } else {
      keys->Insert(at, text);
    }
  }
}

// The literal rule moves every later line on each insert, so its cost grows
// with the square of the lines: at a few thousand lines one input would take
// tens of milliseconds, and inputs of up to 256 lines still cost a third of
// the target's runs. Any difference between the two loaders shows on a
// handful of lines, so the comparison is made up to this many.
constexpr std::ptrdiff_t kLinesCompared = 64;

bool FewLines(const std::string& bytes) {
  return std::count_if(bytes.begin(), bytes.end(),
                       [](char c) { return c == '\x01' || c == '\x02'; }) <= kLinesCompared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvizor::TMemoryStream input;
  input.bytes.assign(reinterpret_cast<const char*>(data), size);
  kvizor::TManual manual;
  manual.LoadFromStream(input);
  if (FewLines(input.bytes)) {
    kvizor::TManual reference;
    LoadLineByLine(input.bytes, reference);
    if (kvizor::fuzz::Serialised(manual) != kvizor::fuzz::Serialised(reference)) std::abort();
  }
  if (!kvizor::fuzz::KeepsToLimits(manual)) return 0;
  if (!kvizor::fuzz::ReadsAndWritesAlike(manual)) std::abort();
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
