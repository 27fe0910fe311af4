#include "protocol_file.h"

#include <algorithm>
#include <filesystem>

#include "cli.h"
#include "kvizor/installation_settings.h"
#include "storage/masker.h"

namespace kvizor::tool {

void ReadProtocolFile(const std::string& path, TManual& store) {
  if (LoadProtocol(store, path, settings::kProtocolPassphrase)) return;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    throw Failure("Не могу открыть файл\n" + path);
  throw Failure("Файл протокола повреждён или записан на другой установке\n" + path);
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
