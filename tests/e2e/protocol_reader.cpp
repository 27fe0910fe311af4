#include "protocol_reader.h"

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "storage/masker.h"
#include "storage/station_share.h"

#include <chrono>

namespace kvizor::e2e {

bool Protocol::Load(const std::filesystem::path& path) {
  // A session run in this process saves on the station's disk and leaves
  // the folder to its worker: the folder is read once nothing waits for it
  // (a bounded while: a folder that stays away is read as it is).
  TheStationShare().writer.WaitDelivered(std::chrono::seconds(10));
  store.Clear();
  return LoadProtocol(store, path.string(), settings::kProtocolPassphrase);
}

std::string Protocol::Text(const std::string& section, const std::string& key) const {
  return Utf8FromCp1251(store.ReadString(section, key, ""));
}

int Protocol::Int(const std::string& section, const std::string& key, int fallback) const {
  return store.ReadInteger(section, key, fallback);
}

bool Protocol::Has(const std::string& section, const std::string& key) const {
  const std::string marker =
      "\x01"
      "absent";
  return store.ReadString(section, key, marker) != marker;
}

}  // namespace kvizor::e2e
