#include "x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace kvizor::x11 {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> EnvironmentFor(const std::string& display,
                                        const std::vector<std::string>& extra) {
  std::vector<std::string> env = extra;
  // An entry given in `extra` replaces the inherited one: with both, which
  // one a program sees depends on how it reads its environment.
  const auto overridden = [&extra](const char* entry) {
    for (const std::string& e : extra)
      if (std::strncmp(entry, e.c_str(), e.find('=') + 1) == 0) return true;
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (overridden(*entry)) continue;
    if (std::strncmp(*entry, "DISPLAY=", 8) == 0) continue;
    if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) == 0) continue;
    if (std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) == 0) continue;
    env.emplace_back(*entry);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Each program leads a process group of its own, so that stopping it also
// stops what it started (the session script's window manager and station),
// and it dies with the program that started it, even one killed outright
// (the X server's clients then lose their display and end too).
pid_t SpawnWith(std::vector<std::string> argv, const std::string& display, const std::string& dir,
                int stdout_fd, const std::vector<std::string>& extra_env = {}) {
  std::vector<std::string> env = EnvironmentFor(display, extra_env);
  const std::vector<char*> args = Pointers(argv);
  const std::vector<char*> environment = Pointers(env);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid > 0) {
    setpgid(pid, pid);  // already done by the child, unless it has not run yet
    return pid;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);  // the parent died before the line above
  setpgid(0, 0);
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  if (stdout_fd >= 0 && dup2(stdout_fd, STDOUT_FILENO) < 0) _exit(127);
  execvpe(args[0], args.data(), environment.data());
  _exit(127);
}

// The display number Xvfb chose, read from the pipe it writes it to.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  char c;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline && read(fd, &c, 1) == 1 && c != '\n') number += c;
  return number.empty() ? std::string() : ":" + number;
}

}  // namespace

XServer::XServer(WindowManager wm, Reset reset, const std::string& screen)
    : wants_wm_(wm == WindowManager::kOpenbox) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::vector<std::string> argv = {
      "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
  if (reset == Reset::kNever) argv.push_back("-noreset");
  server_ = SpawnWith(argv, "", "", -1);
  close(fds[1]);
  display_ = server_ != 0 ? ReadDisplayNumber(fds[0]) : std::string();
  close(fds[0]);
  if (display_.empty()) return;
  // Settings would not outlive the reset after setxkbmap leaves.
  if (reset == Reset::kNever && RunToEnd({"setxkbmap", "-layout", "us,ru"}, display_) != 0) return;
  if (!wants_wm_) return;
  const int devnull = open("/dev/null", O_WRONLY);
  wm_ = SpawnWith({"openbox", "--sm-disable"}, display_, "", devnull);
  close(devnull);
  // Openbox announces itself on the root window once it manages windows.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline &&
         RunToEnd({"sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"},
                  display_) != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

XServer::~XServer() {
  Stop(wm_);
  Stop(server_);
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
            const std::string& dir, const std::vector<std::string>& extra_env) {
  return SpawnWith(argv, display, dir, -1, extra_env);
}

int RunToEnd(const std::vector<std::string>& argv, const std::string& display) {
  const pid_t pid = SpawnWith(argv, display, "", -1);
  if (pid == 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int WaitForExit(pid_t pid, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (Clock::now() >= deadline) {
      Stop(pid);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool IsRunning(pid_t pid) {
  return pid != 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

void Stop(pid_t pid) {
  if (pid == 0) return;
  kill(-pid, SIGKILL);
  if (IsRunning(pid)) waitpid(pid, nullptr, 0);
}

}  // namespace kvizor::x11
