// A day at one station: the shipped program runs SESSIONS whole sessions in
// a row (login, registration, two tasks, result) on a private X server with
// Openbox, driven by real input. Prints the program's resident memory after
// session 2 and after the last one, and the time per session.
//
// Usage: day_at_station_bench [SESSIONS]   (default 50, at least 3)
//
// Stopped (Ctrl-C, SIGTERM, SIGHUP) it ends after the session under way and
// ends the station, Openbox and the X server on its way out.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "kvizor/installation_settings.h"
#include "platform/format_text.h"
#include "station_on_display.h"

namespace {

volatile std::sig_atomic_t g_stopped = 0;

void Stop(int signal) {
  g_stopped = signal;
}

void StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = Stop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Resident memory of a process in KiB, from /proc.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kvizor::x11;
  const int sessions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
  StopOnSignals();
  XServer server;
  if (!server.Running()) {
    std::fprintf(stderr, "Xvfb with Openbox did not start\n");
    return 1;
  }
  StationOnDisplay station(server);
  long after_second = 0;
  const auto start = std::chrono::steady_clock::now();
  auto timed_from = start;
  for (int n = 1; n <= sessions; ++n) {
    if (g_stopped) {
      std::fprintf(stderr, "stopped by signal %d after %d sessions\n", static_cast<int>(g_stopped),
                   n - 1);
      return 128 + g_stopped;
    }
    if (station.WholeSession(kvizor::ThreeDigits(n)) == 0) {
      std::fprintf(stderr, "session %d did not come back to the launcher\n", n);
      return 1;
    }
    if (n == 2) {
      after_second = ResidentKiB(station.Pid());
      timed_from = std::chrono::steady_clock::now();
    }
    if (n % 10 == 0) std::printf("after session %d: %ld KiB\n", n, ResidentKiB(station.Pid()));
  }
  const long after_last = ResidentKiB(station.Pid());
  // The sessions end here: the exit below is not part of any of them.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - timed_from).count();
  // The station ends as an organiser ends it, so that a memory profiler
  // wrapped around it can write its report.
  station.TypeExitPassword(kvizor::settings::kDefaultExitPassword);
  station.WaitForExit();
  std::printf("sessions: %d\n", sessions);
  std::printf("resident memory after session 2: %ld KiB\n", after_second);
  std::printf("resident memory after session %d: %ld KiB\n", sessions, after_last);
  std::printf("growth from session 2 to %d: %ld KiB\n", sessions, after_last - after_second);
  std::printf("time per session (3..%d): %.2f s\n", sessions, seconds / (sessions - 2));
  return 0;
}
