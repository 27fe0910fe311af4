#include "common/protocol_file.h"

#include <algorithm>
#include <filesystem>

#include "common/cli.h"
#include "common/load_problem.h"
#include "kvizor/installation_settings.h"
#include "storage/masker.h"

namespace kvizor::tool {

void ReadProtocolFile(const std::string& path, TManual& store) {
  const LoadResult result = ReadProtocol(store, path, settings::kProtocolPassphrase);
  if (result == LoadResult::kLoaded) return;
  if (result == LoadResult::kDamaged)
    throw Failure("Файл протокола повреждён или записан на другой установке\n" + path);
  throw Failure("Не могу открыть файл: " + LoadProblem(result) + "\n" + path);
}

std::string ReasonOf(const Failure& failure) {
  const std::string message = failure.what();
  return message.substr(0, message.find('\n'));
}

std::vector<std::filesystem::path> ProtocolFiles(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) throw Failure("Не могу открыть папку\n" + folder);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : it)
    if (entry.path().extension() == ".p" && !entry.is_directory()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace kvizor::tool
