#include "storage/session_guard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"
#include "support/station_process_double.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

class SessionGuardTest : public ::testing::Test {
 protected:
  std::string Protocol() const { return dir_.Path("003-007.p"); }
  std::string GuardFile() const { return dir_.Path("003-007.p.lock"); }
  GuardHolder OnDisk() const { return ParseGuardText(dir_.ReadFile("003-007.p.lock")); }

  // Another station's guard, last rewritten `age_s` seconds ago.
  void PutGuard(const GuardHolder& holder, int age_s) const {
    dir_.WriteFile("003-007.p.lock", GuardText(holder));
    Backdate(age_s);
  }
  void Backdate(int age_s) const {
    fs::last_write_time(GuardFile(),
                        fs::file_time_type::clock::now() - std::chrono::seconds(age_s));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Root()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  testing::ScratchDir dir_;
  testing::FakeClock clock_;
  testing::FakeStationProcess station_;
};

TEST_F(SessionGuardTest, HeldGuardNamesItsHolderAndGoesAtRelease) {
  SessionGuard guard(station_);
  ASSERT_EQ(guard.Acquire(Protocol()), GuardState::kHeld);
  guard.NameSession("0123456789abcdef0123456789abcdef");
  const GuardHolder holder = OnDisk();
  EXPECT_EQ(holder.process.host, "station-a");
  EXPECT_EQ(holder.process.boot, "boot-a");
  EXPECT_EQ(holder.process.pidns, "pid:[1]");
  EXPECT_EQ(holder.process.pid, 100);
  EXPECT_EQ(holder.process.pstart, "555");
  EXPECT_EQ(holder.start, "2005-03-14 09:05:07");
  EXPECT_EQ(holder.token.size(), 16u);
  EXPECT_EQ(holder.session, "0123456789abcdef0123456789abcdef");
  guard.Release();
  EXPECT_EQ(guard.State(), GuardState::kNone);
  EXPECT_FALSE(fs::exists(GuardFile()));
}

// Who may take a guard another session left, judged by the holder's
// machine (boot and PID namespace, never the host name) and process, and by
// the guard's age on the share.
TEST_F(SessionGuardTest, AnExistingGuardIsRefusedOrTakenOver) {
  struct Case {
    const char* what;
    ProcessIdentity holder;
    bool pid_alive;
    int age_s;
    GuardState expected;
  };
  const ProcessIdentity b{"station-b", "boot-b", "pid:[1]", 7, "9"};
  const ProcessIdentity clone{"station-a", "boot-b", "pid:[1]", 7, "9"};
  const ProcessIdentity clone_same_pid{"station-a", "boot-b", "pid:[1]", 100, "555"};
  const ProcessIdentity other_ns{"station-a", "boot-a", "pid:[2]", 100, "555"};
  const ProcessIdentity here{"station-a", "boot-a", "pid:[1]", 7, "9"};
  const ProcessIdentity old_style{"station-a", "", "", 7, ""};
  const std::vector<Case> cases = {
      {"another station, beating", b, false, 10, GuardState::kRefused},
      {"another station, just under the limit", b, false, 85, GuardState::kRefused},
      {"another station, silent too long", b, false, 95, GuardState::kHeld},
      {"a clone with this host name", clone, false, 10, GuardState::kRefused},
      {"a clone with this host name and pid", clone_same_pid, false, 10, GuardState::kRefused},
      {"this boot, another PID namespace, this pid", other_ns, false, 10, GuardState::kRefused},
      {"a clone, silent too long", clone, false, 95, GuardState::kHeld},
      {"this machine, its process gone", here, false, 0, GuardState::kHeld},
      {"this machine, another live process", here, true, 10, GuardState::kRefused},
      {"this machine, another live process, silent", here, true, 95, GuardState::kHeld},
      {"a guard naming no machine, this host name", old_style, false, 10, GuardState::kRefused},
      {"this very process, a release that did not reach", station_.self, true, 0,
       GuardState::kHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    station_.alive.clear();
    if (c.pid_alive) station_.alive.insert(c.holder.pid);
    PutGuard({c.holder, "2005-03-14 08:00:00", "feedfeedfeedfeed", ""}, c.age_s);
    SessionGuard guard(station_);
    EXPECT_EQ(guard.Acquire(Protocol()), c.expected);
    EXPECT_EQ(guard.HolderHost(), c.holder.host);
    if (c.expected == GuardState::kRefused) {
      EXPECT_EQ(OnDisk().token, "feedfeedfeedfeed") << "the holder's guard is untouched";
    } else {
      EXPECT_EQ(OnDisk().process.boot, "boot-a");
      EXPECT_NE(OnDisk().token, "feedfeedfeedfeed");
      // The won claim stays, so that a late look at the old guard cannot
      // claim it again; no renamed guard is left.
      EXPECT_EQ(Names(), (std::vector<std::string>{"003-007.p.lock",
                                                   "003-007.p.lock.feedfeedfeedfeed.claim"}));
    }
    guard.Release();
    for (const std::string& name : Names()) fs::remove(dir_.Path(name));
  }
}

// The refusal tells the organiser when a silent holder's session opens
// here; a holder that beats has no such time.
TEST_F(SessionGuardTest, ARefusalBySilentHolderCountsTheSecondsLeft) {
  const GuardHolder b{{"station-b", "boot-b", "pid:[1]", 7, "9"}, "", "feedfeedfeedfeed", ""};
  for (const auto& [age_s, seconds] :
       std::vector<std::pair<int, std::optional<int>>>{{5, std::nullopt}, {30, 60}, {80, 10}}) {
    PutGuard(b, age_s);
    SessionGuard guard(station_);
    ASSERT_EQ(guard.Acquire(Protocol()), GuardState::kRefused);
    if (!seconds) {
      EXPECT_FALSE(guard.SecondsUntilFree()) << age_s;
    } else {
      ASSERT_TRUE(guard.SecondsUntilFree()) << age_s;
      EXPECT_NEAR(*guard.SecondsUntilFree(), *seconds, 2) << age_s;
    }
  }
}

// A guard that is there but cannot be read may be a live session's: it
// stands until it is old enough to be any session's that is gone.
TEST_F(SessionGuardTest, AnUnreadableGuardStandsUntilItGoesStale) {
  for (const auto& [age_s, expected] : std::vector<std::pair<int, GuardState>>{
           {10, GuardState::kRefused}, {95, GuardState::kHeld}}) {
    dir_.WriteFile("003-007.p.lock", std::string(8000, 'x'));
    Backdate(age_s);
    EXPECT_EQ(IsGuardLive(GuardFile(), station_), expected == GuardState::kRefused) << age_s;
    SessionGuard guard(station_);
    EXPECT_EQ(guard.Acquire(Protocol()), expected) << age_s;
    if (expected == GuardState::kHeld) {
      EXPECT_EQ(OnDisk().process.boot, "boot-a");
    }
    guard.Release();
    fs::remove(GuardFile());
  }
}

TEST_F(SessionGuardTest, TheBeatRewritesTheGuardInPlace) {
  SessionGuard guard(station_);
  ASSERT_EQ(guard.Acquire(Protocol()), GuardState::kHeld);
  Backdate(80);
  EXPECT_EQ(guard.Beat(false), BeatResult::kHeld);
  EXPECT_GT(fs::last_write_time(GuardFile()),
            fs::file_time_type::clock::now() - std::chrono::seconds(5));
  EXPECT_EQ(OnDisk().process.pid, 100);
  // A longer text of an earlier holder of this token is cut back.
  dir_.WriteFile("003-007.p.lock", GuardText(OnDisk()) + std::string(100, '\n'));
  EXPECT_EQ(guard.Beat(false), BeatResult::kHeld);
  EXPECT_EQ(dir_.ReadFile("003-007.p.lock"), GuardText(OnDisk()));
  EXPECT_EQ(guard.State(), GuardState::kHeld);
}

// A guard with another token is another session's: it is never written to.
// A missing one is made again only while the station has had the share all
// along; after a gap it means the session was taken over and finished. One
// cut short (a create whose write failed on a full share) is still ours.
TEST_F(SessionGuardTest, TheBeatFindsATakeoverAndNeverTouchesTheNewHoldersGuard) {
  const std::string theirs =
      GuardText({{"station-b", "boot-b", "pid:[1]", 7, "9"}, "", "0123012301230123", ""});
  struct Case {
    const char* what;
    std::optional<std::string> guard;  // nothing: removed
    bool after_gap;
    BeatResult expected;
  };
  const std::vector<Case> cases = {
      {"removed by hand, no gap", std::nullopt, false, BeatResult::kHeld},
      {"removed after a gap", std::nullopt, true, BeatResult::kLost},
      {"another holder's, no gap", theirs, false, BeatResult::kLost},
      {"another holder's, after a gap", theirs, true, BeatResult::kLost},
      {"its own cut to nothing, after a gap", "", true, BeatResult::kHeld},
      {"its own cut short, after a gap", "host=station-a\nbo", true, BeatResult::kHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionGuard guard(station_);
    ASSERT_EQ(guard.Acquire(Protocol()), GuardState::kHeld);
    fs::remove(GuardFile());
    if (c.guard) dir_.WriteFile("003-007.p.lock", *c.guard);
    EXPECT_EQ(guard.Beat(c.after_gap), c.expected);
    if (c.expected == BeatResult::kHeld) {
      EXPECT_EQ(OnDisk().process.boot, "boot-a");
    } else {
      EXPECT_EQ(guard.State(), GuardState::kLost);
      EXPECT_EQ(guard.HolderHost(), c.guard ? "station-b" : "");
      EXPECT_EQ(fs::exists(GuardFile()), c.guard.has_value()) << "no guard made again";
    }
    guard.Release();
    if (c.guard == theirs) {
      EXPECT_EQ(dir_.ReadFile("003-007.p.lock"), theirs) << "the new holder's guard stays";
    }
    fs::remove(GuardFile());
  }
}

TEST_F(SessionGuardTest, AFolderThatTakesNoGuardLeavesTheSessionUnguarded) {
  SessionGuard guard(station_);
  EXPECT_EQ(guard.Acquire(dir_.Path("gone/003-007.p")), GuardState::kUnguarded);
  EXPECT_EQ(guard.Beat(true), BeatResult::kHeld) << "nothing to prove";
  guard.Release();
  UnguardedNotice notice;
  EXPECT_TRUE(notice.First());
  EXPECT_FALSE(notice.First());
  EXPECT_FALSE(notice.First());
}

TEST(GuardText, ReadsWhatItWritesAndShrugsOffGarbage) {
  const GuardHolder holder{{"host-1.room", "b00t", "pid:[4026531836]", 4242, "12345"},
                           "2026-12-15 09:00:00",
                           "00112233aabbccdd",
                           "ffeeddccbbaa99887766554433221100"};
  const GuardHolder back = ParseGuardText(GuardText(holder));
  EXPECT_TRUE(back.process.SameProcessAs(holder.process));
  EXPECT_EQ(back.process.host, holder.process.host);
  EXPECT_EQ(back.start, holder.start);
  EXPECT_EQ(back.token, holder.token);
  EXPECT_EQ(back.session, holder.session);
  const GuardHolder garbage = ParseGuardText("hostess=x\npid=\n\x01\x02");
  EXPECT_EQ(garbage.process.host, "");
  EXPECT_EQ(garbage.process.pid, 0);
  EXPECT_FALSE(garbage.process.SameMachineAs(garbage.process)) << "an unnamed machine is none";
}

// The machine's own answers: this process is alive with its own start, and
// not with another start (a reused pid).
TEST(LinuxStationProcess, KnowsThisProcessAndNotAReusedPid) {
  const ProcessIdentity self = LinuxStationProcess().Self();
  EXPECT_FALSE(self.boot.empty());
  EXPECT_TRUE(self.pidns.starts_with("pid:[")) << self.pidns;
  EXPECT_EQ(self.pid, ::getpid());
  EXPECT_FALSE(self.pstart.empty());
  EXPECT_TRUE(LinuxStationProcess().IsAlive(self.pid, self.pstart));
  EXPECT_FALSE(LinuxStationProcess().IsAlive(self.pid, self.pstart + "0"));
}

// Stations that all find the same stale guard race to take it over; each
// is a process of its own here, let go at once by a shared pipe, and each
// stays alive (as a running station does) until all have tried. Exactly
// one may win.
TEST(SessionGuardRace, OnlyOneStationTakesOverAStaleGuard) {
  constexpr int kStations = 6;
  for (int round = 0; round < 5; ++round) {
    testing::ScratchDir dir;
    const std::string protocol = dir.Path("001-001.p");
    dir.WriteFile(
        "001-001.p.lock",
        GuardText({{"gone-host", "boot-x", "pid:[1]", 1, ""}, "", "aaaaaaaaaaaaaaaa", ""}));
    fs::last_write_time(protocol + kGuardSuffix,
                        fs::file_time_type::clock::now() - std::chrono::seconds(600));
    int go[2], told[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kStations; ++i) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(go[1]);
        ::close(done[1]);
        char byte;
        (void)::read(go[0], &byte, 1);
        SessionGuard guard(LinuxStationProcess());
        byte = static_cast<char>(guard.Acquire(protocol));
        (void)::write(told[1], &byte, 1);
        (void)::read(done[0], &byte, 1);
        ::_exit(0);
      }
      children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);  // end of file lets every station go at once
    int held = 0, refused = 0;
    for (int i = 0; i < kStations; ++i) {
      char state = 0;
      ASSERT_EQ(::read(told[0], &state, 1), 1);
      held += state == static_cast<char>(GuardState::kHeld);
      refused += state == static_cast<char>(GuardState::kRefused);
    }
    ::close(done[1]);
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
    for (int fd : {told[0], told[1], done[0]}) ::close(fd);
    EXPECT_EQ(held, 1) << "round " << round;
    EXPECT_EQ(refused, kStations - 1) << "round " << round;
  }
}

}  // namespace
}  // namespace kvizor
