/*
 * Starts, ends and awaits child processes, and reads the kernel's tables of sockets and mounts.
 * StartHelper returns a pid that must be reaped later, which Exited and KillAndReap do; RunToEnd
 * starts and waits in one call. PortInState and IsMountPoint read only /proc, so polling them
 * touches neither server nor mount.
 */
#include "support/helper_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kvizor::testing {

pid_t StartHelper(const std::vector<std::string>& argv, bool group_leader,
                  const std::vector<std::string>& environment) {
  // Taken before the fork so that the child can tell whether its parent has already died.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid < 0 ? 0 : pid;
  // SIGTERM lets a FUSE client unmount on its way out.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that died before prctl took effect would send no signal, so the child ends itself.
  if (::getppid() != parent) ::_exit(127);
  if (group_leader) ::setpgid(0, 0);
  ::unsetenv("LD_PRELOAD");
  // putenv keeps the pointer itself; the strings stay alive until exec replaces the process.
  for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// A true result also reaps the child, so a later call for the same pid returns false.
bool Exited(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

void KillAndReap(pid_t pid, int signal, double seconds) {
  // kill with pid 0 would signal the test program's own group.
  if (pid <= 0) return;
  ::kill(pid, signal);
  if (!WaitUntil([pid] { return Exited(pid); }, seconds)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

int RunToEnd(const std::vector<std::string>& argv) {
  const pid_t pid = StartHelper(argv, false);
  int status = 0;
  // A program that cannot be executed gives 127, from StartHelper's _exit; death by a signal gives
  // -1.
  if (pid == 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding port 0 lets the kernel choose; 0 is returned on failure.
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

bool PortInState(const std::string& address, int port, std::initializer_list<int> states) {
  in_addr ip{};
  if (::inet_pton(AF_INET, address.c_str(), &ip) != 1) return false;
  // The table prints the address as the host reads its network-order word.
  char local[32];
  std::snprintf(local, sizeof local, "%08X:%04X", static_cast<unsigned>(ip.s_addr), port);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, socket_address, remote, state;
    fields >> slot >> socket_address >> remote >> state;
    // A listener and its accepted connections share this address, so the search goes on past a row
    // in another state.
    if (socket_address != local) continue;
    for (const int wanted : states)
      if (std::strtol(state.c_str(), nullptr, 16) == wanted) return true;
  }
  return false;
}

bool IsMountPoint(const std::filesystem::path& path) {
  std::ifstream table("/proc/self/mountinfo");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    // The comparison is textual, so the path must be spelled as the kernel prints it.
    if (point == path.string()) return true;
  }
  return false;
}

}  // namespace kvizor::testing
