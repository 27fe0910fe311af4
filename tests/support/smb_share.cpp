#include "support/smb_share.h"

#include <sys/stat.h>

#include <atomic>
#include <fstream>

#include "support/helper_process.h"

namespace kvizor::testing {
namespace fs = std::filesystem;

namespace {

constexpr char kShareName[] = "room";

// A loopback address no other station of this program has had: shares made
// one after another (or side by side) never meet on port 445.
std::string NextAddress() {
  static std::atomic<int> next{0};
  const int n = next++;
  return "127.0." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 2);
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::trunc) << text;
  // smbnetfs refuses settings others could read.
  ::chmod(path.c_str(), 0600);
}

}  // namespace

SmbShare::SmbShare(int stations, const fs::path& served) : Share(served) {
  if (!StartSmbd()) {
    failure_ =
        "smbd did not serve the share (log: " + (scratch_.Root() / "smbd.log").string() + ")";
    return;
  }
  while (Stations() < stations && failure_.empty()) AddStation();
}

bool SmbShare::StartSmbd() {
  const fs::path root = scratch_.Root();
  for (const char* dir : {"private", "lock", "state", "cache", "pid", "ncalrpc"})
    fs::create_directories(root / "smbd" / dir);
  smbd_port_ = FreePort();
  const auto dir = [&](const char* name) { return (root / "smbd" / name).string(); };
  const fs::path conf = root / "smbd.conf";
  WriteText(conf,
            "[global]\n"
            "smb ports = " +
                std::to_string(smbd_port_) +
                "\n"
                "interfaces = 127.0.0.1\n"
                "bind interfaces only = yes\n"
                "server role = standalone server\n"
                "map to guest = Bad User\n"
                "guest account = root\n"
                "disable netbios = yes\n"
                "load printers = no\n"
                "printing = bsd\n"
                "printcap name = /dev/null\n"
                "private dir = " +
                dir("private") +
                "\n"
                "lock directory = " +
                dir("lock") +
                "\n"
                "state directory = " +
                dir("state") +
                "\n"
                "cache directory = " +
                dir("cache") +
                "\n"
                "pid directory = " +
                dir("pid") +
                "\n"
                "ncalrpc dir = " +
                dir("ncalrpc") +
                "\n"
                "log file = " +
                (root / "smbd.log").string() +
                "\n"
                "[" +
                kShareName +
                "]\n"
                "path = " +
                server_folder_.string() +
                "\n"
                "read only = no\n"
                "guest ok = yes\n"
                "force user = root\n");
  return StartBackend({"smbd", "-F", "--no-process-group", "-s", conf.string()}, smbd_port_);
}

int SmbShare::AddStation() {
  Station station;
  station.address = NextAddress();
  station.port = 445;
  station.folder = NextMountPoint() / station.address / kShareName;
  // The client reads its settings from the home it is given.
  station.home = scratch_.Root() / ("home" + std::to_string(Stations() + 1));
  fs::create_directories(station.home / ".smb");
  WriteText(station.home / ".smb" / "smb.conf",
            "[global]\nsmb ports = 445\nclient min protocol = SMB2\ndisable netbios = yes\n");
  WriteText(station.home / ".smb" / "smbnetfs.conf", "auth \"guest\" \"\"\n");
  return Share::AddStation(std::move(station));
}

// Unlike the sftp servers, the forwarder keeps socat's default (Nagle):
// with nodelay both ways, four stations racing for one stale guard here
// ended with two holders in 2 of 6 runs, which is not understood yet.
std::vector<std::string> SmbShare::ServerCommand(const Station& station) const {
  return {"socat", "TCP-LISTEN:445,bind=" + station.address + ",reuseaddr,fork",
          "TCP:127.0.0.1:" + std::to_string(smbd_port_)};
}

std::vector<std::string> SmbShare::ClientCommand(const Station& station) const {
  return {"smbnetfs", "-f", station.mount_point.string()};
}

}  // namespace kvizor::testing
