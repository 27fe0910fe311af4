#pragma once
// A room's shared folder on a real network file system, for the tests and
// the room benchmark: a scratch folder (or one the test chooses) served on
// loopback and mounted once per station with a FUSE client, as stations
// mount a file server's folder. Two kinds stand for what schools run:
//  - kSftp: each station's port served by its own socat running the sftp
//    server (no sshd, no keys), mounted with sshfs;
//  - kSmb: one private smbd on a loopback port, each station reaching it
//    through an address of its own (127.0.0.2, 127.0.0.3, …) where a socat
//    forwards port 445, mounted with smbnetfs.
// A station's server is the process group that serves only that station
// (the socat with its sftp servers, or the forwarder), so its outage and
// its hang reach no other station. During an outage every operation on its
// mount fails at once; once served again the mount reconnects by itself at
// a later use, through the same paths.
//
// The SMB kind binds port 445, so it runs only in a network namespace of the
// test program's own (tests/support/in_private_network.sh).
//
// Whatever a test does, the destructor unmounts every mount and ends every
// process it started; the processes also end when the test program dies.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kvizor::testing {

enum class ShareKind { kSftp, kSmb };
inline constexpr ShareKind kShareKinds[] = {ShareKind::kSftp, ShareKind::kSmb};
// "sftp" or "smb", for test names.
const char* NameOf(ShareKind kind);
// Names each test of a table over the kinds by its kind.
struct ShareKindName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return NameOf(info.param);
  }
};

// Why this machine cannot mount a share through FUSE, or empty when it can.
std::string WhyNoFuse();
// Why a share of this kind cannot be set up here, or empty when it can.
std::string WhyNoShare(ShareKind kind);

class Share {
 public:
  virtual ~Share();
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;

  // One more station with a mount of its own: its index (from 0).
  virtual int AddStation() = 0;

  // Empty when every server and mount came up, else what went wrong.
  const std::string& Failure() const { return failure_; }
  // The served folder as the file server itself sees it.
  const std::filesystem::path& ServerFolder() const { return server_folder_; }
  // The folder as station `n` (from 0) sees it through its mount.
  const std::filesystem::path& Mount(int station) const { return stations_[station].folder; }
  // Where station `n`'s client mounts (the SMB share is a folder inside it).
  const std::filesystem::path& MountPoint(int station) const {
    return stations_[station].mount_point;
  }
  int Stations() const { return static_cast<int>(stations_.size()); }
  // Where station `n` reaches its server.
  const std::string& Address(int station) const { return stations_[station].address; }
  int Port(int station) const { return stations_[station].port; }

  // An outage: ends the station's server with every connection it has.
  void Cut(int station);
  // Serves the station again after Cut and returns once its mount answers;
  // false if it did not within a while.
  bool Serve(int station);
  // A server that stops answering without closing the connection
  // (SIGSTOP of the station's server), and that answers again (SIGCONT).
  void Hang(int station);
  void Wake(int station);

 protected:
  struct Station {
    std::filesystem::path mount_point;
    std::filesystem::path folder;  // the share inside the mount
    std::filesystem::path home;    // the client's HOME, when it reads settings there
    std::string address;           // where the station reaches its server
    int port = 0;
    pid_t server = 0;  // leader of the group that serves this station
    pid_t client = 0;  // the FUSE client in the foreground
  };

  // Serves `served`, or a scratch folder of its own when it is empty.
  explicit Share(const std::filesystem::path& served);

  // Adds a station whose server runs `ServerCommand` and whose mount runs
  // `ClientCommand`; the kind sets the station's address, port and folder.
  int AddStation(Station station);
  // Where the next station's client mounts the share.
  std::filesystem::path NextMountPoint() const;
  virtual std::vector<std::string> ServerCommand(const Station& station) const = 0;
  virtual std::vector<std::string> ClientCommand(const Station& station) const = 0;
  // Starts a process the whole share needs (a server all stations reach
  // through their own forwarders) and waits until it listens on `port`.
  bool StartBackend(const std::vector<std::string>& argv, int port);

  ScratchDir scratch_;
  std::filesystem::path server_folder_;
  std::vector<Station> stations_;
  std::string failure_;

 private:
  bool StartServer(Station& station);
  bool MountStation(Station& station);
  void Unmount(Station& station);

  pid_t backend_ = 0;
};

// A share of that kind with `stations` stations serving `served` (a scratch
// folder when empty).
std::unique_ptr<Share> MakeShare(ShareKind kind, int stations,
                                 const std::filesystem::path& served = {});

}  // namespace kvizor::testing
