// Sessions of a room on a real network file system, of each kind a school
// runs: one folder served on loopback and mounted once per station, as
// stations mount a file server's folder. What a local disk cannot show: a guard that must reach
// the other station's mount, and a share that drops under one station.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "kvizor/installation_settings.h"
#include "platform/clock.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/protocol_progress.h"
#include "storage/read_only_file.h"
#include "storage/replace_file.h"
#include "storage/session_guard.h"
#include "storage/session_storage.h"
#include "storage/shadow_copy.h"
#include "storage/station_share.h"
#include "support/scratch_dir.h"
#include "support/share.h"
#include "support/station_process_double.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

std::string HostOf(int station) {
  return "station-" + std::to_string(station + 1);
}
ProcessIdentity EarlierOf(int station) {
  return {HostOf(station), "boot-" + std::to_string(station), "pid:[1]", 4000 + station, "3"};
}
using testing::Share;
using testing::ShareKind;

// Station `n`'s machine: a boot and PID namespace of its own, and a station
// program that runs there now. The program that ran there before left
// guards naming EarlierOf(n); it crashed or still runs.
testing::FakeStationProcess StationMachine(int n) {
  testing::FakeStationProcess machine;
  machine.self = {HostOf(n), "boot-" + std::to_string(n), "pid:[1]", 5000 + n, "7"};
  return machine;
}

// A record that has come as far as clip `clip` of the test.
std::unique_ptr<TManual> RecordAt(int clip) {
  auto record = std::make_unique<TManual>();
  record->WriteInteger("Info", "Step", 31);
  record->WriteInteger("Info", "Clip", clip);
  record->WriteInteger("Info", "Time", clip * 1000);
  return record;
}

// The clip a record file has reached; -1 when it cannot be read.
int ClipIn(const fs::path& path) {
  TManual record;
  if (!LoadProtocol(record, path.string(), settings::kProtocolPassphrase)) return -1;
  return ProgressOf(record).clip;
}

class RoomOnShare : public ::testing::TestWithParam<ShareKind> {
 protected:
  void SetUp() override {
    if (const std::string why = testing::WhyNoShare(GetParam()); !why.empty()) GTEST_SKIP() << why;
    share_ = testing::MakeShare(GetParam(), 2);
    ASSERT_EQ(share_->Failure(), "");
  }

  // The protocol file as station `n` names it on its mount.
  std::string At(int station, const std::string& name = "001-001.p") const {
    return (share_->Mount(station) / name).string();
  }
  fs::path OnServer(const std::string& name) const { return share_->ServerFolder() / name; }

  // A guard that `holder` left behind, `age` seconds old by the server's
  // clock, as the server keeps it.
  void LeaveGuard(const ProcessIdentity& holder, double age) {
    const fs::path guard = OnServer(GuardPathOf("001-001.p"));
    std::ofstream(guard) << GuardText({holder, "2026.12.15 09:00:00", "1eff0be1", ""});
    const auto when =
        fs::file_time_type::clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(
                                               std::chrono::duration<double>(age));
    fs::last_write_time(guard, when);
  }

  testing::FakeStationProcess machines_[2] = {StationMachine(0), StationMachine(1)};
  std::unique_ptr<Share> share_;
};

TEST_P(RoomOnShare, SecondStationIsRefusedWhileTheFirstSessionRuns) {
  SessionGuard first(machines_[0]), second(machines_[1]);
  ASSERT_EQ(first.Acquire(At(0)), GuardState::kHeld);
  EXPECT_EQ(second.Acquire(At(1)), GuardState::kRefused);
  EXPECT_EQ(second.HolderHost(), HostOf(0));
  // A refused login leaves the first station's guard as it was, and the
  // first station's rewrite in place goes on through its own mount.
  second.Release();
  EXPECT_EQ(first.Beat(true), BeatResult::kHeld);
  EXPECT_TRUE(fs::exists(OnServer("001-001.p.lock")));

  // The session ended: the same numbers can log in at the other station.
  first.Release();
  EXPECT_FALSE(fs::exists(OnServer("001-001.p.lock")));
  EXPECT_EQ(second.Acquire(At(1)), GuardState::kHeld);
}

TEST_P(RoomOnShare, AShareLeavesItsFolderToTheServer) {
  EXPECT_EQ(FolderSyncFor(share_->Mount(0).string()), FolderSync::kServers);
  EXPECT_EQ(FolderSyncFor(share_->ServerFolder().string()), FolderSync::kAfterRename);
}

TEST_P(RoomOnShare, AGuardWhoseHolderIsGoneIsTakenOverFromAnyStation) {
  // Station 1 cloned from station 0's image: the same host name, its own
  // boot and (here) the very same pid.
  ProcessIdentity clone = machines_[0].self;
  clone.boot = "boot-1";
  struct Case {
    const char* what;
    ProcessIdentity holder;
    bool holder_crashed;
    double age;    // seconds since its last rewrite, by the server's clock
    int newcomer;  // the station that logs in with the same numbers
    GuardState expected;
  };
  const Case cases[] = {
      {"crashed, restarted on the same machine", EarlierOf(0), true, 1, 0, GuardState::kHeld},
      {"silent past the limit, seen from another station", EarlierOf(0), false, kStaleSeconds + 10,
       1, GuardState::kHeld},
      {"silent for a while, seen from another station", EarlierOf(0), false, kStaleSeconds - 30, 1,
       GuardState::kRefused},
      {"another program alive on the same machine", EarlierOf(1), false, 1, 1,
       GuardState::kRefused},
      {"a clone with this host name and pid, live", clone, false, 1, 0, GuardState::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeaveGuard(c.holder, c.age);
    testing::FakeStationProcess& newcomer = machines_[c.newcomer];
    newcomer.alive.clear();
    if (!c.holder_crashed) newcomer.alive.insert(c.holder.pid);
    SessionGuard guard(newcomer);
    EXPECT_EQ(guard.Acquire(At(c.newcomer)), c.expected);
    std::ifstream file(OnServer("001-001.p.lock"));
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    const ProcessIdentity named = ParseGuardText(text).process;
    EXPECT_TRUE(named.SameProcessAs(c.expected == GuardState::kHeld ? newcomer.self : c.holder))
        << text;
    guard.Release();
    // The guard goes, and so does the claim a takeover leaves standing.
    for (const auto& entry : fs::directory_iterator(share_->ServerFolder()))
      fs::remove(entry.path());
  }
}

// Stations that find the same stale guard at the same moment, each through
// its own mount, each a process of its own: exactly one takes it over.
TEST_P(RoomOnShare, OneStationWinsARaceForAStaleGuard) {
  constexpr int kRacers = 4;
  const auto room = testing::MakeShare(GetParam(), kRacers);
  ASSERT_EQ(room->Failure(), "");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const fs::path guard = room->ServerFolder() / "001-001.p.lock";
    std::ofstream(guard) << GuardText(
        {{"gone", "boot-gone", "pid:[1]", 1, "1"}, "2026.12.15 09:00:00", "5a1e", ""});
    fs::last_write_time(guard, fs::file_time_type::clock::now() - std::chrono::minutes(10));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> racers;
    for (int n = 0; n < kRacers; ++n) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(start[1]);
        char go;
        (void)!::read(start[0], &go, 1);  // returns when the parent closes its end
        testing::FakeStationProcess machine = StationMachine(n);
        SessionGuard mine(machine);
        const bool won = mine.Acquire((room->Mount(n) / "001-001.p").string()) == GuardState::kHeld;
        ::_exit(won ? 0 : 1);  // the guard stays: the winner's session would go on
      }
      racers.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    int winners = 0;
    for (const pid_t pid : racers) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      winners += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Never two holders, and never none: a login that found the guard
    // stale goes on to its session or is refused by the one that did.
    EXPECT_EQ(winners, 1);
    std::ifstream file(guard);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(ParseGuardText(text).process.host.rfind("station-", 0), 0u) << text;
    for (const auto& entry : fs::directory_iterator(room->ServerFolder())) fs::remove(entry.path());
  }
}

class OutageOnShare : public RoomOnShare {
 protected:
  // Station `n`'s session of `name`: guarded and under way.
  std::unique_ptr<SessionStorage> Session(int n, const std::string& name = "001-001.p") {
    auto storage = std::make_unique<SessionStorage>(*stations_[n]);
    EXPECT_EQ(storage->Acquire(At(n, name)), GuardState::kHeld);
    storage->Start(At(n, name));
    return storage;
  }
  SaveOutcome SaveAt(int n, SessionStorage& storage, int clip,
                     const std::string& name = "001-001.p") {
    return storage.Save(*RecordAt(clip), At(n, name), settings::kProtocolPassphrase);
  }
  // Waits, a bounded while, until `done` holds: station `n`'s worker acts on
  // the share by the real clock (a failed share is tried again each second).
  bool Until(int n, const std::function<bool()>& done) {
    for (int round = 0; round < 300; ++round) {
      stations_[n]->writer.WaitIdle(std::chrono::milliseconds(100));
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  ScratchDir state_;
  std::unique_ptr<StationShare> stations_[2] = {
      std::make_unique<StationShare>(machines_[0], state_.Path("station1"), SystemClock()),
      std::make_unique<StationShare>(machines_[1], state_.Path("station2"), SystemClock())};
};

TEST_P(OutageOnShare, NoSaveIsLostAndTheShareCatchesUp) {
  const auto first = Session(0), second = Session(1, "001-002.p");
  ASSERT_EQ(SaveAt(0, *first, 1), SaveOutcome::kSaved);
  ASSERT_TRUE(Until(0, [&] { return ClipIn(OnServer("001-001.p")) == 1; }));
  share_->Cut(0);
  for (int clip = 2; clip <= 4; ++clip) {
    SCOPED_TRACE(clip);
    EXPECT_EQ(SaveAt(0, *first, clip), SaveOutcome::kSaved);
    EXPECT_EQ(ClipIn(first->ShadowOf(At(0))), clip) << "on the station's disk at once";
  }
  // The examinee hears of the outage once, however many saves it costs.
  ASSERT_TRUE(Until(0, [&] { return first->Poll() == ShareNotice::kOutage; }));
  EXPECT_EQ(first->Poll(), ShareNotice::kNone);
  // The other station's mount has its own connection and goes on.
  EXPECT_EQ(SaveAt(1, *second, 7, "001-002.p"), SaveOutcome::kSaved);
  EXPECT_TRUE(Until(1, [&] { return ClipIn(OnServer("001-002.p")) == 7; }));
  EXPECT_EQ(ClipIn(OnServer("001-001.p")), 1);

  ASSERT_TRUE(share_->Serve(0));
  EXPECT_TRUE(Until(0, [&] { return ClipIn(OnServer("001-001.p")) == 4; }))
      << "the latest record reaches the share by itself";
  EXPECT_EQ(first->Poll(), ShareNotice::kBack);
  EXPECT_EQ(first->State(), GuardState::kHeld) << "its guard, proven by its token";

  // A second outage is news again.
  share_->Cut(0);
  EXPECT_EQ(SaveAt(0, *first, 6), SaveOutcome::kSaved);
  EXPECT_TRUE(Until(0, [&] { return first->Poll() == ShareNotice::kOutage; }));
}

// A share whose server stops answering without closing the connection: no
// save waits for it, and the share catches up once it answers.
TEST_P(OutageOnShare, AHungShareStopsNoSave) {
  const auto first = Session(0);
  ASSERT_EQ(SaveAt(0, *first, 1), SaveOutcome::kSaved);
  ASSERT_TRUE(Until(0, [&] { return ClipIn(OnServer("001-001.p")) == 1; }));
  share_->Hang(0);
  for (int clip = 2; clip <= 4; ++clip) {
    auto saved = std::async(std::launch::async, [&] { return SaveAt(0, *first, clip); });
    ASSERT_EQ(saved.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "a save waited for the hung share";
    EXPECT_EQ(saved.get(), SaveOutcome::kSaved);
    EXPECT_EQ(ClipIn(first->ShadowOf(At(0))), clip);
  }
  share_->Wake(0);
  EXPECT_TRUE(Until(0, [&] { return ClipIn(OnServer("001-001.p")) == 4; }));
  EXPECT_EQ(first->State(), GuardState::kHeld);
}

// A station cut off for long: its participant resumes at the other station
// and finishes there. When the first station's share comes back, it finds
// the session gone and writes nothing, so the finished record stays as it is.
// Runs on sftp only. On the SMB test client (smbnetfs) a write begun while
// the station's forwarder is down does not fail: it waits until the server
// is back, here well within the 60 s gap, and then lands over the finished
// record; with no failure and no gap behind it, the station has nothing to
// prove, and its next heartbeat makes the missing guard again. The test
// ages the guard by hand; in a room a takeover needs the station silent
// for 90 s, and a write that hung that long is proven before its rename.
class LongOutageOnShare : public OutageOnShare {};

TEST_P(LongOutageOnShare, AStationBackFromALongOutageLeavesTheFinishedRecord) {
  const auto first = Session(0);
  ASSERT_EQ(SaveAt(0, *first, 1), SaveOutcome::kSaved);
  ASSERT_TRUE(Until(0, [&] { return ClipIn(OnServer("001-001.p")) == 1; }));
  share_->Cut(0);
  SaveAt(0, *first, 2);
  // Past the limit by the server's clock, the other station takes over.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::seconds(100);
  fs::last_write_time(OnServer("001-001.p.lock"), long_ago);
  {
    const auto second = Session(1);
    ASSERT_EQ(second->State(), GuardState::kHeld);
    EXPECT_EQ(SaveAt(1, *second, 9), SaveOutcome::kSaved);
    second->Release();
    ASSERT_TRUE(Until(1, [&] { return !fs::exists(OnServer("001-001.p.lock")); }));
  }
  std::string finished;
  ASSERT_EQ(ReadSmallFile(OnServer("001-001.p").string(), kMaxProtocolFile, finished),
            LoadResult::kLoaded);
  ASSERT_TRUE(share_->Serve(0));
  SaveAt(0, *first, 3);
  ASSERT_TRUE(Until(0, [&] { return first->State() == GuardState::kLost; }));
  std::string after;
  ASSERT_EQ(ReadSmallFile(OnServer("001-001.p").string(), kMaxProtocolFile, after),
            LoadResult::kLoaded);
  EXPECT_EQ(after, finished) << "the finished record, byte for byte";
  EXPECT_FALSE(fs::exists(OnServer("001-001.p.lock"))) << "no guard made again";
  EXPECT_EQ(ClipIn(first->ShadowOf(At(0))), 3) << "the station keeps its own copy";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoomOnShare, ::testing::ValuesIn(testing::kShareKinds),
                         testing::ShareKindName());
INSTANTIATE_TEST_SUITE_P(Kinds, OutageOnShare, ::testing::ValuesIn(testing::kShareKinds),
                         testing::ShareKindName());
INSTANTIATE_TEST_SUITE_P(Kinds, LongOutageOnShare, ::testing::Values(ShareKind::kSftp),
                         testing::ShareKindName());

}  // namespace
}  // namespace kvizor
