#pragma once
// The helper programs a test share runs (servers, forwarders, FUSE clients)
// and the kernel tables a test waits on while they come up or go away.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace kvizor::testing {

// Polls `done` until it holds or `seconds` pass: helper processes come up
// on their own time, which no test double can stand in for.
template <typename Condition>
bool WaitUntil(Condition done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Starts `argv` with `environment` ("NAME=value") added: 0 when it cannot
// be started. It dies with the test program and never inherits a test's
// LD_PRELOAD shim; a group leader takes its forked children along when its
// group is ended or stopped.
pid_t StartHelper(const std::vector<std::string>& argv, bool group_leader,
                  const std::vector<std::string>& environment = {});
bool Exited(pid_t pid);
// Sends `signal`, and SIGKILL after `seconds` if it has not ended.
void KillAndReap(pid_t pid, int signal, double seconds);
// Exit status of running `argv` to its end; -1 when it did not exit.
int RunToEnd(const std::vector<std::string>& argv);

// A loopback port nobody listens on just now.
int FreePort();

// TCP states of the kernel's socket table.
inline constexpr int kEstablished = 0x01, kListening = 0x0A;
// True when a socket on this local IPv4 address and port is in one of the
// states: the kernel's own table, so waiting on it needs no connection that
// would start a server process.
bool PortInState(const std::string& address, int port, std::initializer_list<int> states);

bool IsMountPoint(const std::filesystem::path& path);

}  // namespace kvizor::testing
