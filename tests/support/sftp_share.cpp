#include "support/sftp_share.h"

#include "support/helper_process.h"

namespace kvizor::testing {

SftpShare::SftpShare(int stations, const std::filesystem::path& served) : Share(served) {
  while (Stations() < stations && failure_.empty()) AddStation();
}

int SftpShare::AddStation(const std::string& sshfs_options) {
  options_.push_back("reconnect" + (sshfs_options.empty() ? "" : "," + sshfs_options));
  Station station;
  station.address = "127.0.0.1";
  station.port = FreePort();
  return Share::AddStation(std::move(station));
}

// The server's replies go out at once (nodelay): otherwise the second of
// two replies in a row waits for the client's delayed acknowledgement, and
// creating a file took 40 ms more than on the server itself.
std::vector<std::string> SftpShare::ServerCommand(const Station& station) const {
  return {"socat",
          "TCP-LISTEN:" + std::to_string(station.port) + ",bind=127.0.0.1,reuseaddr,fork,nodelay",
          std::string("EXEC:") + kSftpServer};
}

std::vector<std::string> SftpShare::ClientCommand(const Station& station) const {
  const int n = static_cast<int>(&station - stations_.data());
  return {"sshfs",
          "-f",
          "-o",
          "directport=" + std::to_string(station.port),
          "-o",
          options_[n],
          "127.0.0.1:" + server_folder_.string(),
          station.mount_point.string()};
}

}  // namespace kvizor::testing
