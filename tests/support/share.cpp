#include "support/share.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/helper_process.h"
#include "support/sftp_share.h"
#include "support/smb_share.h"

namespace kvizor::testing {
namespace fs = std::filesystem;

namespace {

// How long a server or a mount may take to come up on a busy machine.
constexpr double kStartSeconds = 20;

// A network namespace of this program's own has its loopback and nothing
// else; the machine's network has some other interface.
bool OnlyLoopback() {
  std::ifstream devices("/proc/self/net/dev");
  std::string line;
  std::vector<std::string> interfaces;
  while (std::getline(devices, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;  // the headings
    std::istringstream name(line.substr(0, colon));
    interfaces.emplace_back();
    name >> interfaces.back();
  }
  return interfaces == std::vector<std::string>{"lo"};
}

// The first of these programs that is not installed, or empty.
std::string Missing(std::initializer_list<const char*> programs) {
  for (const char* program : programs)
    if (RunToEnd({"sh", "-c", std::string("command -v ") + program}) != 0)
      return std::string(program) + " is not installed (scripts/packages.txt)";
  return {};
}

}  // namespace

const char* NameOf(ShareKind kind) {
  return kind == ShareKind::kSmb ? "smb" : "sftp";
}

std::string WhyNoFuse() {
  const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::string("FUSE cannot be used here: /dev/fuse: ") + std::strerror(errno);
  ::close(fd);
  return {};
}

std::string WhyNoShare(ShareKind kind) {
  if (std::string why = WhyNoFuse(); !why.empty()) return why;
  if (kind == ShareKind::kSftp) return Missing({"socat", "sshfs", kSftpServer});
  if (std::string why = Missing({"socat", "smbd", "smbnetfs"}); !why.empty()) return why;
  // Port 445 of the machine's own network may be a developer's Samba.
  if (!OnlyLoopback())
    return "SMB shares need a network namespace of their own: run the test through "
           "tests/support/in_private_network.sh";
  return {};
}

Share::Share(const fs::path& served)
    : server_folder_(served.empty() ? scratch_.Root() / "server" : served) {
  fs::create_directories(server_folder_);
}

Share::~Share() {
  for (Station& station : stations_) Unmount(station);
  for (int n = 0; n < Stations(); ++n) Cut(n);
  if (backend_ != 0) {
    ::kill(-backend_, SIGKILL);
    ::waitpid(backend_, nullptr, 0);
  }
}

int Share::AddStation(Station station) {
  station.mount_point = NextMountPoint();
  if (station.folder.empty()) station.folder = station.mount_point;
  fs::create_directories(station.mount_point);
  Station& added = stations_.emplace_back(std::move(station));
  if (!failure_.empty()) return Stations() - 1;
  if (!StartServer(added))
    failure_ =
        "socat did not serve the share at " + added.address + ":" + std::to_string(added.port);
  else if (!MountStation(added))
    failure_ = "the share was not mounted at " + added.mount_point.string();
  return Stations() - 1;
}

fs::path Share::NextMountPoint() const {
  return scratch_.Root() / ("station" + std::to_string(Stations() + 1));
}

bool Share::StartBackend(const std::vector<std::string>& argv, int port) {
  backend_ = StartHelper(argv, true);
  bool gone = false;
  const bool listening = WaitUntil(
      [&] { return (gone = Exited(backend_)) || PortInState("127.0.0.1", port, {kListening}); },
      kStartSeconds);
  if (gone) backend_ = 0;
  return listening && !gone;
}

bool Share::StartServer(Station& station) {
  const pid_t pid = StartHelper(ServerCommand(station), true);
  if (pid == 0) return false;
  bool gone = false;
  const bool listening = WaitUntil(
      [&] {
        return (gone = Exited(pid)) || PortInState(station.address, station.port, {kListening});
      },
      kStartSeconds);
  if (!listening || gone) {
    if (!gone) KillAndReap(pid, SIGKILL, 5);
    return false;
  }
  station.server = pid;
  return true;
}

bool Share::MountStation(Station& station) {
  std::vector<std::string> environment;
  if (!station.home.empty()) environment.push_back("HOME=" + station.home.string());
  station.client = StartHelper(ClientCommand(station), false, environment);
  if (station.client == 0) return false;
  bool gone = false;
  const auto mounted = [&] {
    std::error_code error;
    return IsMountPoint(station.mount_point) && fs::is_directory(station.folder, error);
  };
  WaitUntil([&] { return (gone = Exited(station.client)) || mounted(); }, kStartSeconds);
  if (gone) station.client = 0;
  return !gone && mounted();
}

void Share::Unmount(Station& station) {
  if (station.client == 0) return;
  // A hung server would keep the client waiting on its way out.
  if (station.server != 0) ::kill(-station.server, SIGCONT);
  RunToEnd({"fusermount", "-u", "-z", station.mount_point.string()});
  // The client ends by itself once unmounted; an outage may keep it waiting.
  KillAndReap(station.client, SIGTERM, 5);
  station.client = 0;
}

void Share::Cut(int n) {
  Station& station = stations_[n];
  if (station.server == 0) return;
  ::kill(-station.server, SIGKILL);
  ::waitpid(station.server, nullptr, 0);
  station.server = 0;
  // The forked connections die with their group; once the kernel has closed
  // their sockets the mount has lost its server.
  WaitUntil(
      [&] {
        return !PortInState(station.address, station.port, {kListening, kEstablished});
      },
      kStartSeconds);
}

bool Share::Serve(int n) {
  Station& station = stations_[n];
  if (station.server != 0) return true;
  if (!StartServer(station)) return false;
  // A client reconnects at some later call, not always the first (smbnetfs
  // takes about 2 s): a file made and removed on the server proves it has.
  const fs::path probe = station.folder / ".serve-probe";
  return WaitUntil(
      [&] {
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        return ::unlink(probe.c_str()) == 0;
      },
      kStartSeconds);
}

void Share::Hang(int n) {
  if (stations_[n].server != 0) ::kill(-stations_[n].server, SIGSTOP);
}

void Share::Wake(int n) {
  if (stations_[n].server != 0) ::kill(-stations_[n].server, SIGCONT);
}

std::unique_ptr<Share> MakeShare(ShareKind kind, int stations, const fs::path& served) {
  if (kind == ShareKind::kSmb) return std::make_unique<SmbShare>(stations, served);
  return std::make_unique<SftpShare>(stations, served);
}

}  // namespace kvizor::testing
