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
#include <memory>
#include <vector>

#include "kvizor/installation_settings.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/protocol_progress.h"
#include "storage/session_guard.h"
#include "storage/session_storage.h"
#include "storage/shadow_copy.h"
#include "support/scratch_dir.h"
#include "support/share.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::Share;
using testing::ShareKind;

// The stations' machines: each call is made as the station the test names,
// by the station program that runs there now. A guard left behind names the
// process that ran there before.
class Stations final : public StationProcess {
 public:
  Stations() { SetCurrentStationProcess(this); }
  ~Stations() override { SetCurrentStationProcess(nullptr); }
  void ActAs(int station) { current_ = station; }
  void SetEarlierCrashed(bool crashed) { earlier_crashed_ = crashed; }

  std::string HostName() override { return HostOf(current_); }
  std::int64_t Pid() override { return 5000 + current_; }
  bool IsAlive(std::int64_t pid) override {
    return !(earlier_crashed_ && pid == EarlierPidOf(current_));
  }

  static std::string HostOf(int station) { return "station-" + std::to_string(station + 1); }
  static std::int64_t EarlierPidOf(int station) { return 4000 + station; }

 private:
  int current_ = 0;
  bool earlier_crashed_ = false;
};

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

  // A guard that a station left behind, `age` seconds old by the server's
  // clock, as the server keeps it.
  void LeaveGuard(int station, double age) {
    const fs::path guard = OnServer(GuardPathOf("001-001.p"));
    std::ofstream(guard) << GuardText({Stations::HostOf(station), Stations::EarlierPidOf(station),
                                       "2026.12.15 09:00:00", "left-behind"});
    const auto when =
        fs::file_time_type::clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(
                                               std::chrono::duration<double>(age));
    fs::last_write_time(guard, when);
  }

  Stations stations_;
  std::unique_ptr<Share> share_;
};

TEST_P(RoomOnShare, SecondStationIsRefusedWhileTheFirstSessionRuns) {
  SessionGuard first, second;
  stations_.ActAs(0);
  ASSERT_EQ(first.Acquire(At(0)), GuardState::kHeld);
  stations_.ActAs(1);
  EXPECT_EQ(second.Acquire(At(1)), GuardState::kRefused);
  EXPECT_EQ(second.HolderHost(), Stations::HostOf(0));
  // A refused login leaves the first station's guard as it was.
  second.Release();
  stations_.ActAs(0);
  first.Beat();
  EXPECT_EQ(first.State(), GuardState::kHeld);
  EXPECT_TRUE(fs::exists(OnServer("001-001.p.lock")));

  // The session ended: the same numbers can log in at the other station.
  first.Release();
  EXPECT_FALSE(fs::exists(OnServer("001-001.p.lock")));
  stations_.ActAs(1);
  EXPECT_EQ(second.Acquire(At(1)), GuardState::kHeld);
}

TEST_P(RoomOnShare, AGuardWhoseHolderIsGoneIsTakenOverFromAnyStation) {
  struct Case {
    const char* what;
    int holder;  // the station that left the guard
    bool holder_crashed;
    double age;    // seconds since its last rewrite, by the server's clock
    int newcomer;  // the station that logs in with the same numbers
    GuardState expected;
  };
  const Case cases[] = {
      {"crashed, restarted on the same machine", 0, true, 1, 0, GuardState::kHeld},
      {"silent past the limit, seen from another station", 0, false, kStaleSeconds + 10, 1,
       GuardState::kHeld},
      {"silent for a while, seen from another station", 0, false, kStaleSeconds - 30, 1,
       GuardState::kRefused},
      {"another program alive on the same machine", 1, false, 1, 1, GuardState::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeaveGuard(c.holder, c.age);
    stations_.SetEarlierCrashed(c.holder_crashed);
    stations_.ActAs(c.newcomer);
    SessionGuard guard;
    EXPECT_EQ(guard.Acquire(At(c.newcomer)), c.expected);
    std::ifstream file(OnServer("001-001.p.lock"));
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    const int named = c.expected == GuardState::kHeld ? c.newcomer : c.holder;
    EXPECT_EQ(ParseGuardText(text).host, Stations::HostOf(named));
    guard.Release();
    fs::remove(OnServer("001-001.p.lock"));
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
    std::ofstream(guard) << GuardText({"gone", 1, "2026.12.15 09:00:00", "stale"});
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
        stations_.ActAs(n);
        SessionGuard mine;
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
    EXPECT_EQ(ParseGuardText(text).host.rfind("station-", 0), 0u) << text;
    fs::remove(guard);
  }
}

class OutageOnShare : public RoomOnShare {
 protected:
  SaveOutcome SaveAt(int station, SessionStorage& storage, int clip,
                     const std::string& name = "001-001.p") {
    stations_.ActAs(station);
    return storage.Save(*RecordAt(clip), At(station, name), settings::kProtocolPassphrase);
  }

  ScratchDir state_;
  SessionStorage first_{state_.Path("station1")};
  SessionStorage second_{state_.Path("station2")};
};

TEST_P(OutageOnShare, NoSaveIsLostAndTheShareCatchesUp) {
  ASSERT_EQ(SaveAt(0, first_, 1), SaveOutcome::kSaved);
  share_->Cut(0);
  for (int clip = 2; clip <= 4; ++clip) {
    SCOPED_TRACE(clip);
    EXPECT_EQ(SaveAt(0, first_, clip), SaveOutcome::kOnShadow);
    EXPECT_EQ(ClipIn(first_.ShadowOf(At(0))), clip);
  }
  // The examinee hears of the outage once, however many saves it costs.
  EXPECT_TRUE(first_.NoticeOutage());
  EXPECT_FALSE(first_.NoticeOutage());
  // The other station's mount has its own connection and goes on.
  EXPECT_EQ(SaveAt(1, second_, 7, "001-002.p"), SaveOutcome::kSaved);
  EXPECT_EQ(ClipIn(OnServer("001-001.p")), 1);

  ASSERT_TRUE(share_->Serve(0));
  EXPECT_EQ(SaveAt(0, first_, 5), SaveOutcome::kSaved);
  EXPECT_EQ(ClipIn(OnServer("001-001.p")), 5);
  EXPECT_EQ(ClipIn(first_.ShadowOf(At(0))), 5);
  EXPECT_EQ(ClipIn(OnServer("001-002.p")), 7);

  // A second outage is news again.
  share_->Cut(0);
  EXPECT_EQ(SaveAt(0, first_, 6), SaveOutcome::kOnShadow);
  EXPECT_TRUE(first_.NoticeOutage());
}

// The mount holds on while its station's share is away: the session's guard
// and saves carry on once the port is served again, through the same paths.
TEST_P(OutageOnShare, TheGuardOutlivesAnOutage) {
  stations_.ActAs(0);
  ASSERT_EQ(first_.Guard().Acquire(At(0)), GuardState::kHeld);
  share_->Cut(0);
  first_.Guard().Beat();
  EXPECT_EQ(SaveAt(0, first_, 1), SaveOutcome::kOnShadow);
  ASSERT_TRUE(share_->Serve(0));
  EXPECT_EQ(SaveAt(0, first_, 2), SaveOutcome::kSaved);
  EXPECT_EQ(first_.Guard().State(), GuardState::kHeld);
  stations_.ActAs(1);
  SessionGuard other;
  EXPECT_EQ(other.Acquire(At(1)), GuardState::kRefused);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoomOnShare, ::testing::ValuesIn(testing::kShareKinds),
                         testing::ShareKindName());
INSTANTIATE_TEST_SUITE_P(Kinds, OutageOnShare, ::testing::ValuesIn(testing::kShareKinds),
                         testing::ShareKindName());

}  // namespace
}  // namespace kvizor
