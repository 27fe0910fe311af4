#pragma once
// The share over SMB: one private smbd with a configuration of its own on a
// loopback port, each station reaching it through an address of its own
// (127.0.0.2, 127.0.0.3, …) where a socat forwards port 445 to it, mounted
// with smbnetfs. libsmbclient connects to port 445 whatever it is told, so
// the forwarder is also what makes one station's outage its own.
#include <string>

#include "support/share.h"

namespace kvizor::testing {

class SmbShare final : public Share {
 public:
  explicit SmbShare(int stations, const std::filesystem::path& served = {});

  int AddStation() override;

 private:
  bool StartSmbd();
  std::vector<std::string> ServerCommand(const Station& station) const override;
  std::vector<std::string> ClientCommand(const Station& station) const override;

  int smbd_port_ = 0;
};

}  // namespace kvizor::testing
