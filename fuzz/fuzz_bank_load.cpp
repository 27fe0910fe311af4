// Arbitrary bytes as a bank file (first byte picks the password): loading
// and reading every variant picture never crash; absurd counts raise.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/errors.h"
#include "storage/bank.h"

namespace {

std::string ScratchFile() {
  return "/tmp/fuzz_bank_load-" + std::to_string(::getpid()) + ".tst";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string path = ScratchFile();
  const std::string password = data[0] & 1 ? "pw" : "";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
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
