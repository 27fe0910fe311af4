// Arbitrary bytes as an author's bank.ini beside one picture file: reading
// and checking it never crash; anything wrong is a refusal with its place.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "authors/bank_source.h"
#include "authors/ini_source.h"
#include "common/cli.h"
#include "fuzz_support.h"

namespace {

std::string ScratchFolder() {
  const std::string folder = kvizor::fuzz::ScratchPath("fuzz_bank_ini", "");
  std::filesystem::create_directories(folder);
  kvizor::fuzz::WriteScratch(folder + "/pic.bmp", "", 0);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = ScratchFolder();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    kvizor::tool::CheckBankSource(kvizor::tool::ParseIniSource(folder + "/bank.ini", bytes),
                                  folder);
  } catch (const kvizor::tool::Failure&) {
  } catch (const kvizor::tool::UsageError&) {
  }
  return 0;
}
