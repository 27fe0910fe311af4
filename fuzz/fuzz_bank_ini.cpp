// Arbitrary bytes as an author's bank.ini beside one picture file: reading
// and checking it never crash; anything wrong is a refusal with its place.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bank_source.h"
#include "cli.h"
#include "ini_source.h"

namespace {

std::string ScratchFolder() {
  const std::string folder = "/tmp/fuzz_bank_ini-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  FILE* picture = std::fopen((folder + "/pic.bmp").c_str(), "wb");
  if (picture != nullptr) std::fclose(picture);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = ScratchFolder();
  const std::string path = folder + "/bank.ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  try {
    kvizor::tool::CheckBankSource(kvizor::tool::ReadIniSource(path), folder);
  } catch (const kvizor::tool::Failure&) {
  } catch (const kvizor::tool::UsageError&) {
  }
  return 0;
}
