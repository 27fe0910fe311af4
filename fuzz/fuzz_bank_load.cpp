// Arbitrary bytes as a bank file (first byte picks the password): loading
// and reading every variant picture never crash; absurd counts raise. The
// bytes are read twice, from memory and then, into the same bank, from a
// scratch file as the station reads them: both readers, and a bank read over
// an earlier one, give the same bank, the same pictures and the same error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/errors.h"
#include "storage/bank.h"
#include "storage/manual.h"

namespace {

constexpr std::string_view kLoaded = "loaded|";

// What a reading gave: the result or the error, the bank's fields and every
// variant's picture.
std::string Outcome(kvizor::TBank& bank, const auto& read, const auto& load_ques) {
  std::string outcome;
  try {
    const kvizor::LoadResult result = read();
    if (result != kvizor::LoadResult::kLoaded) return std::to_string(static_cast<int>(result));
    outcome = std::string(kLoaded) + std::to_string(bank.Subject) + "|" + bank.Comment + "|" +
              std::to_string(bank.Counter) + "|" + bank.PassWord + "|" + bank.Director;
    for (auto& task : bank.Tasks) {
      outcome += "|" + std::to_string(task->Choice) + "," + std::to_string(task->Number);
      for (auto& variant : task->Variants) {
        outcome += "|" + variant->Answer + "," + std::to_string(load_ques(*variant)) + "," +
                   variant->Picture.bytes;
      }
    }
  } catch (const kvizor::KvizorError& error) {
    outcome += "!" + std::string(error.what());
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = kvizor::fuzz::ScratchFile("fuzz_bank_load", ".tst");
  if (size == 0) return 0;
  const std::string password = data[0] & 1 ? "pw" : "";
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!kvizor::fuzz::WriteScratch(path, bytes.data(), bytes.size())) std::abort();
  kvizor::MemoryBytes memory(bytes);
  kvizor::TBank bank;
  const std::string from_memory = Outcome(
      bank, [&] { return bank.Read(memory, password); },
      [&](kvizor::TQues& variant) { return bank.LoadQues(memory, variant); });
  const std::string from_file = Outcome(
      bank, [&] { return bank.Read(path, password); },
      [&](kvizor::TQues& variant) { return bank.LoadQues(path, variant); });
  if (from_file != from_memory) std::abort();
  // A loaded bank loads again, and its header alone, as the tools read it,
  // is the bank's header.
  if (from_memory.starts_with(kLoaded)) {
    kvizor::TManual header;
    if (!bank.Load(path, password) ||
        kvizor::ReadBankHeader(path, password, header) != kvizor::LoadResult::kLoaded ||
        header.ReadInteger("Bank", "Subject", 0) != bank.Subject)
      std::abort();
  }
  return 0;
}
