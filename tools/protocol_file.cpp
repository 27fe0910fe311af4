/*
 * Reads a protocol file into a store under the installation's passphrase and turns every result
 * but kLoaded into a Failure, with damage worded apart from other load problems.
 */
#include "protocol_file.h"

#include "cli.h"
#include "kvizor/installation_settings.h"
#include "load_problem.h"
#include "storage/masker.h"

namespace kvizor::tool {

void ReadProtocolFile(const std::string& path, TManual& store) {
  const LoadResult result = ReadProtocol(store, path, settings::kProtocolPassphrase);
  if (result == LoadResult::kLoaded) return;
  if (result == LoadResult::kDamaged)
    throw Failure("Файл протокола повреждён или записан на другой установке\n" + path);
  throw Failure("Не могу открыть файл: " + LoadProblem(result) + "\n" + path);
}

}  // namespace kvizor::tool
