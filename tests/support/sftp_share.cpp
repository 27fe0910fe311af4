#include "support/sftp_share.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <thread>

namespace kvizor::testing {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSftpServer = "/usr/lib/openssh/sftp-server";
// How long a server or a mount may take to come up on a busy machine.
constexpr double kStartSeconds = 20;

template <typename Condition>
bool WaitUntil(Condition done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Starts a helper program. It dies with the test program (PR_SET_PDEATHSIG)
// so that a crashed test leaves no server or mount behind, and it never
// inherits a test's LD_PRELOAD shim. A group leader takes its forked
// children along when its group is ended.
pid_t Start(const std::vector<std::string>& argv, bool group_leader) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid < 0 ? 0 : pid;
  // SIGTERM lets sshfs unmount on its way out.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);
  if (group_leader) ::setpgid(0, 0);
  ::unsetenv("LD_PRELOAD");
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

bool Exited(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

void KillAndReap(pid_t pid, int signal, double seconds) {
  if (pid <= 0) return;
  ::kill(pid, signal);
  if (!WaitUntil([pid] { return Exited(pid); }, seconds)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

int RunToEnd(const std::vector<std::string>& argv) {
  const pid_t pid = Start(argv, false);
  int status = 0;
  if (pid == 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loopback port nobody listens on just now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// TCP states of the kernel's socket table.
constexpr int kEstablished = 0x01, kListening = 0x0A;

// True when a socket on this local loopback port is in one of the states:
// the kernel's own table, so waiting on it needs no connection that would
// start a server process.
bool PortInState(int port, std::initializer_list<int> states) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  char local[16];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, address, remote, state;
    fields >> slot >> address >> remote >> state;
    if (address != local) continue;
    for (const int wanted : states)
      if (std::strtol(state.c_str(), nullptr, 16) == wanted) return true;
  }
  return false;
}

bool IsMountPoint(const fs::path& path) {
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == path.string()) return true;
  }
  return false;
}

}  // namespace

std::string WhyNoFuse() {
  const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::string("FUSE cannot be used here: /dev/fuse: ") + std::strerror(errno);
  ::close(fd);
  return {};
}

SftpShare::SftpShare(int stations) : server_folder_(scratch_.Root() / "server") {
  fs::create_directories(server_folder_);
  stations_.reserve(stations);
  while (Stations() < stations && failure_.empty()) AddStation();
}

int SftpShare::AddStation(const std::string& sshfs_options) {
  Station& station = stations_.emplace_back();
  station.mount = scratch_.Root() / ("station" + std::to_string(Stations()));
  station.options = "reconnect" + (sshfs_options.empty() ? "" : "," + sshfs_options);
  fs::create_directories(station.mount);
  // A port taken by someone else between the probe and socat's bind is
  // given up for another one.
  for (int tries = 0; tries < 5 && station.server == 0; ++tries) {
    station.port = FreePort();
    StartServer(station);
  }
  if (station.server == 0) failure_ = "socat did not serve the share on a loopback port";
  if (failure_.empty() && !Mount(station))
    failure_ = "sshfs did not mount the share at " + station.mount.string();
  return Stations() - 1;
}

SftpShare::~SftpShare() {
  for (Station& station : stations_) Unmount(station);
  for (int n = 0; n < Stations(); ++n) Cut(n);
}

bool SftpShare::StartServer(Station& station) {
  const pid_t pid = Start(
      {"socat", "TCP-LISTEN:" + std::to_string(station.port) + ",bind=127.0.0.1,reuseaddr,fork",
       std::string("EXEC:") + kSftpServer},
      true);
  if (pid == 0) return false;
  bool gone = false;
  const bool listening =
      WaitUntil([&] { return (gone = Exited(pid)) || PortInState(station.port, {kListening}); },
                kStartSeconds);
  if (!listening || gone) {
    if (!gone) KillAndReap(pid, SIGKILL, 5);
    return false;
  }
  station.server = pid;
  return true;
}

bool SftpShare::Mount(Station& station) {
  station.client =
      Start({"sshfs", "-f", "-o", "directport=" + std::to_string(station.port), "-o",
             station.options, "127.0.0.1:" + server_folder_.string(), station.mount.string()},
            false);
  if (station.client == 0) return false;
  bool gone = false;
  WaitUntil([&] { return (gone = Exited(station.client)) || IsMountPoint(station.mount); },
            kStartSeconds);
  if (gone) station.client = 0;
  return !gone && IsMountPoint(station.mount);
}

void SftpShare::Unmount(Station& station) {
  if (station.client == 0) return;
  RunToEnd({"fusermount", "-u", "-z", station.mount.string()});
  // sshfs ends by itself once unmounted; an outage may keep it waiting.
  KillAndReap(station.client, SIGTERM, 5);
  station.client = 0;
}

void SftpShare::Cut(int n) {
  Station& station = stations_[n];
  if (station.server == 0) return;
  ::kill(-station.server, SIGKILL);
  ::waitpid(station.server, nullptr, 0);
  station.server = 0;
  // The forked connections die with their group; once the kernel has closed
  // their sockets the mount has lost its server.
  const int port = station.port;
  WaitUntil([port] { return !PortInState(port, {kListening, kEstablished}); }, kStartSeconds);
}

bool SftpShare::Serve(int n) {
  Station& station = stations_[n];
  return station.server != 0 || StartServer(station);
}

}  // namespace kvizor::testing
