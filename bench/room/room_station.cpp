// kvizor-room-station FOLDER HOST USER TASKS INTERVAL_MS SEED: one station of
// the room benchmark. It sits one session of a bank of TASKS tasks in the
// protocol folder FOLDER (its own mount of the room's share), one move every
// INTERVAL_MS, through the station's guard, save and shadow copy. Beside
// every save (before it at every other move, after it at the rest) it
// writes the same bytes twice more to files of its own on the same mount:
// once crash-safe the shortest way (temporary file, write, fsync, rename)
// and once the plain way (write, fsync). It reports, in
// microseconds, the save until its record was on the share, those two
// writes, and what the save's steps took since the last report (the guard's
// rewrites counted apart, as few saves have one):
//   save total US replace US plain US encode US shadow US share US
//        guard US guards N outcome OUTCOME      (one line; saved|lost)
//   guard STATE                     (at the start: held or what else it got)
//   done                            (the session is over, the guard released)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "kvizor/installation_settings.h"
#include "room_sessions.h"
#include "shell/master.h"
#include "storage/masker.h"
#include "storage/replace_file.h"
#include "storage/save_steps.h"
#include "storage/session_storage.h"
#include "storage/shadow_copy.h"
#include "storage/station_share.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// What a program does that writes a file and wants it on the disk: no
// temporary file, no rename, no shadow.
bool PlainWrite(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && written && synced;
}

// The least a crash-safe replace takes: a new file, its bytes, their
// fsync, and a rename over the old one.
bool CrashSafeReplace(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + "." + kvizor::RandomTag() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && synced && closed && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

template <typename Write>
long long Timed(Write write, bool& ok) {
  const auto start = Clock::now();
  ok = write() && ok;
  return MicrosecondsSince(start);
}

const char* Word(kvizor::SaveOutcome outcome) {
  switch (outcome) {
    case kvizor::SaveOutcome::kSaved:
      return "saved";
    case kvizor::SaveOutcome::kLost:
      return "lost";
  }
  return "?";
}

const char* Word(kvizor::GuardState state) {
  switch (state) {
    case kvizor::GuardState::kHeld:
      return "held";
    case kvizor::GuardState::kRefused:
      return "refused";
    case kvizor::GuardState::kUnguarded:
      return "unguarded";
    case kvizor::GuardState::kLost:
      return "lost";
    case kvizor::GuardState::kNone:
      break;
  }
  return "none";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fputs("usage: kvizor-room-station FOLDER HOST USER TASKS INTERVAL_MS SEED\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int host = std::atoi(argv[2]), user = std::atoi(argv[3]);
  const auto interval = std::chrono::milliseconds(std::atoi(argv[5]));
  const std::string name = kvizor::ProtocolName(host, user) + ".p";
  const std::string path = (folder / name).string();
  const std::string plain = (folder / "plain" / (name + ".bin")).string();
  const std::string replaced = (folder / "plain" / (name + ".replaced")).string();
  std::filesystem::create_directories(folder / "plain");

  kvizor::StationShare& station = kvizor::TheStationShare();
  kvizor::SessionStorage storage(station);
  std::printf("guard %s\n", Word(storage.Acquire(path)));
  storage.Start(path);
  station.writer.Steps().Take();
  auto next_move = Clock::now();
  int move = 0;
  kvizor::bench::SitSession(
      kvizor::bench::SampleBank(std::atoi(argv[4])), host, user,
      static_cast<std::uint32_t>(std::strtoul(argv[6], nullptr, 10)),
      [&](const kvizor::TManual& record) {
        std::this_thread::sleep_until(next_move);
        next_move += interval;
        std::string bytes;
        bool ok = kvizor::EncodeProtocol(record, kvizor::settings::kProtocolPassphrase, bytes);
        long long replace_us = 0, plain_us = 0;
        const auto compare = [&] {
          replace_us = Timed([&] { return CrashSafeReplace(replaced, bytes); }, ok);
          plain_us = Timed([&] { return PlainWrite(plain, bytes); }, ok);
        };
        // The stations move in step, so the share is busiest just after
        // the move: the plain writes go before the save at every other
        // move and after it at the rest, favouring neither.
        const bool compare_first = move++ % 2 == 1;
        if (compare_first) compare();
        // A save is timed until its record is on the share: the window
        // waits only for the station's disk, the room for the share.
        const auto save_start = Clock::now();
        const auto outcome = storage.Save(record, path, kvizor::settings::kProtocolPassphrase);
        station.writer.WaitDelivered(std::chrono::seconds(30));
        const long long save_us = MicrosecondsSince(save_start);
        const auto steps = station.writer.Steps().Take();
        if (!compare_first) compare();
        const auto step = [&](kvizor::SaveStep s) { return steps[static_cast<int>(s)]; };
        std::printf(
            "save total %lld replace %lld plain %lld encode %lld shadow %lld share %lld "
            "guard %lld guards %d outcome %s%s\n",
            save_us, replace_us, plain_us, step(kvizor::SaveStep::kEncode).microseconds,
            step(kvizor::SaveStep::kShadow).microseconds,
            step(kvizor::SaveStep::kShare).microseconds,
            step(kvizor::SaveStep::kGuard).microseconds, step(kvizor::SaveStep::kGuard).count,
            Word(outcome), ok ? "" : " comparison-failed");
        std::fflush(stdout);
      });
  storage.Release();
  station.writer.WaitDelivered(std::chrono::seconds(30));
  std::printf("done\n");
  return 0;
}
