// Arbitrary bytes as a bank file (first byte picks the password): loading
// and reading every variant picture never crash; absurd counts raise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/errors.h"
#include "storage/bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string path = kvizor::fuzz::ScratchPath("fuzz_bank_load", ".tst");
  const std::string password = data[0] & 1 ? "pw" : "";
  if (!kvizor::fuzz::WriteScratch(path, data + 1, size - 1)) return 0;
  kvizor::TBank bank;
  try {
    if (!bank.Load(path, password)) return 0;
    for (auto& task : bank.Tasks) {
      for (auto& variant : task->Variants) bank.LoadQues(path, *variant);
    }
  } catch (const kvizor::KvizorError&) {
  }
  return 0;
}
