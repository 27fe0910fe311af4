#pragma once
// A room's shared folder on a real network file system, for the tests and
// the room benchmark: a scratch folder served over SFTP on loopback ports
// and mounted once per station with sshfs. Each station has a port of its
// own, served by its own socat running the sftp server (no sshd, no keys),
// so one station's outage is the end of its port's server: every operation
// on its mount then fails at once, and the mount reconnects by itself at
// the next use once the port is served again.
//
// Whatever a test does, the destructor unmounts every mount and ends every
// process it started; the processes also end when the test program dies.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kvizor::testing {

// Why this machine cannot mount a share through FUSE, or empty when it can.
std::string WhyNoFuse();

class SftpShare {
 public:
  explicit SftpShare(int stations);
  ~SftpShare();
  SftpShare(const SftpShare&) = delete;
  SftpShare& operator=(const SftpShare&) = delete;

  // One more station, its mount made with these sshfs options (comma
  // separated) besides "reconnect": its index.
  int AddStation(const std::string& sshfs_options = {});

  // Empty when every station's mount came up, else what went wrong.
  const std::string& Failure() const { return failure_; }
  // The served folder as the file server itself sees it.
  const std::filesystem::path& ServerFolder() const { return server_folder_; }
  // Station `n`'s (from 0) mount of the folder.
  const std::filesystem::path& Mount(int station) const { return stations_[station].mount; }
  int Port(int station) const { return stations_[station].port; }
  int Stations() const { return static_cast<int>(stations_.size()); }

  // Ends the station's server: its listener and every connection it forked.
  void Cut(int station);
  // Serves the station's port again; false if the server did not listen.
  bool Serve(int station);

 private:
  struct Station {
    std::filesystem::path mount;
    int port = 0;
    pid_t server = 0;  // socat, leader of its own process group
    pid_t client = 0;  // sshfs in the foreground
    std::string options;
  };

  bool StartServer(Station& station);
  bool Mount(Station& station);
  void Unmount(Station& station);

  ScratchDir scratch_;
  std::filesystem::path server_folder_;
  std::vector<Station> stations_;
  std::string failure_;
};

}  // namespace kvizor::testing
