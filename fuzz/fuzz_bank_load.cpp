// Arbitrary bytes as a bank file (first byte picks the password): loading
// and reading every variant picture never crash; absurd counts raise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "storage/bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string password = data[0] & 1 ? "pw" : "";
  kvizor::MemoryBytes file(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  kvizor::TBank bank;
  try {
    if (bank.Read(file, password) != kvizor::LoadResult::kLoaded) return 0;
    for (auto& task : bank.Tasks) {
      for (auto& variant : task->Variants) bank.LoadQues(file, *variant);
    }
  } catch (const kvizor::KvizorError&) {
  }
  return 0;
}
