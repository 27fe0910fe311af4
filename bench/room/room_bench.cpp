// room_bench [--share sftp|smb] [--stations N] [--tasks T] [--interval-ms MS]
//            [--proctor-options SSHFS_OPTIONS]: a room under
// load on a real network file system. N stations (30 by default), each a
// process of its own with its own mount of one share (sshfs over SFTP, a
// port each; or smbnetfs over SMB, an address each, which needs
// tests/support/in_private_network.sh), sit one bank of T tasks at once,
// one move every MS milliseconds, all in step. Reports how long a save takes
// until its record is on the share, against one crash-safe replace and one
// plain write+fsync of the same bytes on the same mount, and where the
// save's time goes step by step; the records lost or damaged on the share;
// and whether `kvizor-tool watch --once`, run through the proctor's own
// mount (with the extra sshfs options given), shows every station right,
// during the test and at its end. Exits non-zero when a record is lost or
// damaged or watch is wrong.
//
// Stopped (Ctrl-C, SIGTERM, SIGHUP) it ends its stations, unmounts the share
// and ends its servers before it exits; killed outright, its stations, mounts
// and servers end with it (parent-death signal).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kvizor/installation_settings.h"
#include "shell/master.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/protocol_progress.h"
#include "storage/shadow_copy.h"
#include "support/scratch_dir.h"
#include "support/sftp_share.h"
#include "support/smb_share.h"

namespace {

namespace fs = std::filesystem;
using kvizor::testing::ScratchDir;
using kvizor::testing::SftpShare;
using kvizor::testing::Share;
using kvizor::testing::ShareKind;
using kvizor::testing::SmbShare;

struct Options {
  ShareKind kind = ShareKind::kSftp;
  int stations = 30;
  int tasks = 30;
  int interval_ms = 1000;
  std::string proctor_options;  // sshfs options of the mount watch reads through
};

struct Station {
  pid_t pid = 0;       // 0 once it has ended
  int status = 0;      // how it ended
  std::string output;  // its report file
  std::string state;   // its XDG_STATE_HOME
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Name(int host) {
  return kvizor::ProtocolName(host, 1) + ".p";
}

// The stop signal that came, if any; the stations then end at once and main
// returns.
volatile std::sig_atomic_t g_stopped = 0;
// The stations the stop signal ends: filled before any station starts.
const Station* g_stations = nullptr;
std::size_t g_station_count = 0;

void KillStations() {
  for (std::size_t n = 0; n < g_station_count; ++n)
    if (g_stations[n].pid > 0) ::kill(g_stations[n].pid, SIGKILL);
}

void Stop(int signal) {
  g_stopped = signal;
  KillStations();
}

void StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = Stop;
  action.sa_flags = SA_RESTART;
  ::sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

// Sleeps, but no longer than until a stop signal.
void Pause(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  while (!g_stopped && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(50), until - std::chrono::steady_clock::now()));
}

pid_t StartStation(const fs::path& mount, int host, const Options& options,
                   const Station& station) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // A station dies with the benchmark, even one that died before this line.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
  ::setenv("XDG_STATE_HOME", station.state.c_str(), 1);
  if (!std::freopen(station.output.c_str(), "w", stdout)) ::_exit(127);
  const std::string args[] = {KVIZOR_ROOM_STATION,           mount.string(),
                              std::to_string(host),          "1",
                              std::to_string(options.tasks), std::to_string(options.interval_ms),
                              std::to_string(host)};
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Collects the stations that have ended; true while none has.
bool AllRunning(std::vector<Station>& stations) {
  bool all = true;
  for (Station& station : stations) {
    if (station.pid != 0 && ::waitpid(station.pid, &station.status, WNOHANG) == station.pid)
      station.pid = 0;
    all = all && station.pid != 0;
  }
  return all;
}

std::string Watch(const fs::path& folder) {
  const std::string command = std::string(KVIZOR_TOOL) + " watch --once '" + folder.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct WatchCheck {
  bool right = true;
  int unreadable = 0;  // rows that showed a file as damaged or unreadable
};

// The table lists every station once, none of them marked as stopped, and
// each row says what `row_says` wants of it. A row that shows its file as
// damaged or unreadable is counted apart: through a mount, a file that
// another mount replaced a moment ago can be read at the size the kernel
// cached for it before, or not at all.
WatchCheck CheckWatch(const std::string& table, const Options& options, const std::string& summary,
                      const std::vector<std::string>& row_says) {
  const std::vector<std::string> lines = Lines(table);
  WatchCheck check;
  check.right = lines.size() == static_cast<std::size_t>(options.stations) + 2 &&
                lines[0].find(summary) != std::string::npos;
  for (int host = 1; check.right && host <= options.stations; ++host) {
    const std::string& row = lines[host + 1];
    check.right = row.rfind(Name(host).substr(0, 7), 0) == 0 &&
                  row.find("СТАНЦИЯ НЕ СОХРАНЯЕТ") == std::string::npos;
    if (row.find("повреждён") != std::string::npos ||
        row.find("не читается") != std::string::npos) {
      ++check.unreadable;
      continue;
    }
    for (const std::string& part : row_says)
      check.right = check.right && row.find(part) != std::string::npos;
  }
  if (!check.right || check.unreadable > 0)
    std::fprintf(stderr, "watch --once showed:\n%s\n", table.c_str());
  return check;
}

double Percentile(std::vector<long long> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(share * static_cast<double>(values.size()) + 0.5);
  return static_cast<double>(values[std::clamp<std::size_t>(rank, 1, values.size()) - 1]) / 1000;
}

// The stations' save lines ("save total US replace US … outcome OUTCOME"),
// each figure kept under its word.
struct Timings {
  std::map<std::string, std::vector<long long>> figures;
  std::vector<long long> guard_rewrites;  // their mean time, for each save that had any
  long long guard_rewrite_count = 0;
  int comparisons_failed = 0;

  // False when the save did not reach the share.
  bool Add(const std::string& line) {
    std::istringstream in(line.substr(5));
    std::string outcome;
    for (std::string word; in >> word;) {
      if (word == "outcome") {
        in >> outcome;
        comparisons_failed += static_cast<bool>(in >> word);
        break;
      }
      long long value = 0;
      in >> value;
      figures[word].push_back(value);
    }
    const std::vector<long long>& guards = Of("guards");
    if (!guards.empty() && guards.back() > 0) {
      guard_rewrites.push_back(Of("guard").back() / guards.back());
      guard_rewrite_count += guards.back();
    }
    return outcome == "saved";
  }
  const std::vector<long long>& Of(const std::string& word) { return figures[word]; }

  void Print() {
    const auto row = [](const char* what, const std::vector<long long>& values) {
      std::printf("%-44s p50 %6.1f ms  p99 %6.1f ms  max %6.1f ms\n", what, Percentile(values, 0.5),
                  Percentile(values, 0.99), Percentile(values, 1));
    };
    row("save, until the record is on the share", Of("total"));
    row("one crash-safe replace, same bytes and mount", Of("replace"));
    row("plain write+fsync, same bytes and mount", Of("plain"));
    const double replace = Percentile(Of("replace"), 0.5);
    std::printf("save / replace at the median: %.2f\n",
                replace > 0 ? Percentile(Of("total"), 0.5) / replace : 0.0);
    std::printf("where a save's time goes, step by step:\n");
    row("  encode", Of("encode"));
    row("  shadow copy on the station's disk", Of("shadow"));
    row("  copy on the share", Of("share"));
    std::printf("  guard proven or rewritten %lld times in %zu saves\n", guard_rewrite_count,
                Of("total").size());
    if (!guard_rewrites.empty()) row("  one rewrite of the guard", guard_rewrites);
  }
};

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--stations") == 0) options.stations = value;
    if (std::strcmp(argv[i], "--tasks") == 0) options.tasks = value;
    if (std::strcmp(argv[i], "--interval-ms") == 0) options.interval_ms = value;
    if (std::strcmp(argv[i], "--proctor-options") == 0) options.proctor_options = argv[i + 1];
    if (std::strcmp(argv[i], "--share") == 0)
      options.kind = std::strcmp(argv[i + 1], "smb") == 0 ? ShareKind::kSmb : ShareKind::kSftp;
  }
  return options;
}

// The share's destructor unmounts and ends the servers on the way out.
int Stopped() {
  std::fprintf(stderr, "stopped by signal %d: the stations are ended, the share unmounts\n",
               static_cast<int>(g_stopped));
  return 128 + g_stopped;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  if (const std::string why = kvizor::testing::WhyNoShare(options.kind); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  if (options.kind == ShareKind::kSmb && !options.proctor_options.empty()) {
    std::fputs("--proctor-options are sshfs options: the SMB share takes none\n", stderr);
    return 2;
  }
  StopOnSignals();
  std::unique_ptr<SftpShare> sftp;
  std::unique_ptr<Share> share;
  if (options.kind == ShareKind::kSmb) {
    share = std::make_unique<SmbShare>(0);
  } else {
    sftp = std::make_unique<SftpShare>(0);
  }
  Share& room = share ? *share : *sftp;
  while (room.Stations() < options.stations && room.Failure().empty() && !g_stopped)
    room.AddStation();
  // The proctor follows the room from a machine of its own.
  const int proctor = !room.Failure().empty() ? 0
                      : sftp                  ? sftp->AddStation(options.proctor_options)
                                              : room.AddStation();
  if (!room.Failure().empty()) {
    std::fprintf(stderr, "%s\n", room.Failure().c_str());
    return 1;
  }
  if (g_stopped) return Stopped();
  std::printf("%d stations on one %s share (%s, a mount each), %d tasks, a move every %d ms\n",
              options.stations, kvizor::testing::NameOf(options.kind), sftp ? "sshfs" : "smbnetfs",
              options.tasks, options.interval_ms);
  std::fflush(stdout);  // or every station would print it again
  ScratchDir scratch;
  std::vector<Station> stations(options.stations);
  g_stations = stations.data();
  g_station_count = stations.size();
  for (int n = 0; n < options.stations && !g_stopped; ++n) {
    stations[n].output = scratch.Path("station" + std::to_string(n + 1) + ".txt");
    stations[n].state = scratch.Path("state" + std::to_string(n + 1));
    stations[n].pid = StartStation(room.Mount(n), n + 1, options, stations[n]);
  }

  // During the test every station is in it (a row is a station in the test
  // or, counted apart, a file read while another mount replaced it). A table
  // taken while a station already finished is not counted.
  constexpr int kMostTables = 5;
  WatchCheck during;
  int tables = 0;
  for (int n = 0; n < kMostTables && AllRunning(stations); ++n) {
    Pause(std::chrono::milliseconds(options.interval_ms) * options.tasks / (2 * kMostTables));
    if (g_stopped) break;
    const std::string table = Watch(room.Mount(proctor));
    if (!AllRunning(stations)) break;
    const WatchCheck check =
        CheckWatch(table, options, "сеансов: " + std::to_string(options.stations), {"тест"});
    during.right = during.right && check.right;
    during.unreadable += check.unreadable;
    ++tables;
  }

  // A station started just as the signal came was not in the list yet.
  if (g_stopped) KillStations();
  int failed_stations = 0;
  for (Station& station : stations) {
    if (station.pid != 0) ::waitpid(station.pid, &station.status, 0);
    station.pid = 0;
    failed_stations += !(WIFEXITED(station.status) && WEXITSTATUS(station.status) == 0);
  }
  if (g_stopped) return Stopped();

  Timings timings;
  int off_share = 0, held = 0, lost = 0, damaged = 0;
  for (int n = 0; n < options.stations; ++n) {
    int moves = 0;
    for (const std::string& line : Lines(Read(stations[n].output))) {
      if (line.starts_with("guard ")) held += line == "guard held";
      if (!line.starts_with("save ")) continue;
      off_share += !timings.Add(line);
      ++moves;
    }
    // On the share: the station's last record, byte for byte as its shadow
    // copy keeps it, at the end of the test.
    const std::string name = Name(n + 1);
    const fs::path on_share = room.ServerFolder() / name;
    const std::string shadow =
        kvizor::ShadowPathOf((room.Mount(n) / name).string(), stations[n].state + "/kvizor");
    kvizor::TManual record;
    if (!fs::exists(on_share) || moves != options.tasks + 2) {
      ++lost;
    } else if (!kvizor::LoadProtocol(record, on_share.string(),
                                     kvizor::settings::kProtocolPassphrase) ||
               kvizor::ProgressOf(record).clip != options.tasks || Read(on_share) != Read(shadow)) {
      ++damaged;
    }
  }
  const WatchCheck at_end = CheckWatch(
      Watch(room.Mount(proctor)), options,
      "сеансов: " + std::to_string(options.stations) + ", в тесте: 0, не сохраняют: 0",
      {"результат", std::to_string(options.tasks) + " из " + std::to_string(options.tasks)});
  int guards_left = 0;
  for (const auto& entry : fs::directory_iterator(room.ServerFolder()))
    guards_left += entry.path().extension() == ".lock";

  std::printf("saves: %zu (%d not on the share, %d comparison writes failed)\n",
              timings.Of("total").size(), off_share, timings.comparisons_failed);
  timings.Print();
  std::printf(
      "records lost: %d, damaged: %d; stations failed: %d; guards held: %d of %d, left "
      "behind: %d\n",
      lost, damaged, failed_stations, held, options.stations, guards_left);
  std::printf(
      "watch --once right for all %d: at the end %s; during the test (%d tables) %s, "
      "rows of a file unreadable while being replaced: %d of %d\n",
      options.stations, at_end.right && at_end.unreadable == 0 ? "yes" : "no", tables,
      during.right ? "yes" : "no", during.unreadable, tables * options.stations);
  const bool sound = lost == 0 && damaged == 0 && failed_stations == 0 && off_share == 0 &&
                     held == options.stations && guards_left == 0 && tables > 0 && during.right &&
                     at_end.right && at_end.unreadable == 0;
  return sound ? 0 : 1;
}
