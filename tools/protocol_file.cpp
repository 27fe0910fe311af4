#include "protocol_file.h"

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

}  // namespace kvizor::tool
