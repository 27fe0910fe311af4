#pragma once
// The share over SFTP: each station's loopback port served by its own socat
// running the sftp server (no sshd, no keys), mounted with sshfs.
#include <string>

#include "support/share.h"

namespace kvizor::testing {

inline constexpr char kSftpServer[] = "/usr/lib/openssh/sftp-server";

class SftpShare final : public Share {
 public:
  explicit SftpShare(int stations, const std::filesystem::path& served = {});

  int AddStation() override { return AddStation(std::string()); }
  // One more station, its mount made with these sshfs options (comma
  // separated) besides "reconnect".
  int AddStation(const std::string& sshfs_options);

 private:
  std::vector<std::string> ServerCommand(const Station& station) const override;
  std::vector<std::string> ClientCommand(const Station& station) const override;

  std::vector<std::string> options_;  // per station
};

}  // namespace kvizor::testing
