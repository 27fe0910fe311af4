#include "storage/session_guard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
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
  SessionGuard guard;
  ASSERT_EQ(guard.Acquire(Protocol()), GuardState::kHeld);
  const GuardHolder holder = OnDisk();
  EXPECT_EQ(holder.host, "station-a");
  EXPECT_EQ(holder.pid, 100);
  EXPECT_EQ(holder.start, "2005-03-14 09:05:07");
  EXPECT_EQ(holder.token.size(), 16u);
  guard.Release();
  EXPECT_EQ(guard.State(), GuardState::kNone);
  EXPECT_FALSE(fs::exists(GuardFile()));
}

// Who may take a guard another session left, judged by the holder's host
// and pid and by the guard's age on the share.
TEST_F(SessionGuardTest, AnExistingGuardIsRefusedOrTakenOver) {
  struct Case {
    const char* what;
    std::string host;
    std::int64_t pid;
    bool pid_alive;
    int age_s;
    GuardState expected;
  };
  const std::vector<Case> cases = {
      {"another station, beating", "station-b", 7, false, 10, GuardState::kRefused},
      {"another station, just under the limit", "station-b", 7, false, 85, GuardState::kRefused},
      {"another station, silent too long", "station-b", 7, false, 95, GuardState::kHeld},
      {"this host, its process gone", "station-a", 7, false, 0, GuardState::kHeld},
      {"this host, another live process", "station-a", 7, true, 10, GuardState::kRefused},
      {"this host, another live process, silent", "station-a", 7, true, 95, GuardState::kHeld},
      {"this very process, a release that did not reach", "station-a", 100, true, 0,
       GuardState::kHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    station_.alive.clear();
    if (c.pid_alive) station_.alive.insert(c.pid);
    PutGuard({c.host, c.pid, "2005-03-14 08:00:00", "feedfeedfeedfeed"}, c.age_s);
    SessionGuard guard;
    EXPECT_EQ(guard.Acquire(Protocol()), c.expected);
    if (c.expected == GuardState::kRefused) {
      EXPECT_EQ(guard.HolderHost(), c.host);
      EXPECT_EQ(OnDisk().token, "feedfeedfeedfeed") << "the holder's guard is untouched";
    } else {
      EXPECT_EQ(OnDisk().host, "station-a");
      EXPECT_NE(OnDisk().token, "feedfeedfeedfeed");
      EXPECT_EQ(Names(), std::vector<std::string>{"003-007.p.lock"}) << "no renamed guard left";
    }
    guard.Release();
    fs::remove(GuardFile());
  }
}

TEST_F(SessionGuardTest, TheHeartbeatKeepsTheGuardFromGoingStale) {
  SessionGuard guard;
  ASSERT_EQ(guard.Acquire(Protocol()), GuardState::kHeld);
  Backdate(80);
  clock_.Advance(kHeartbeatMs - 1);
  guard.Beat();
  const auto before = fs::last_write_time(GuardFile());
  EXPECT_LT(before, fs::file_time_type::clock::now() - std::chrono::seconds(60))
      << "no rewrite before the beat is due";
  clock_.Advance(1);
  guard.Beat();
  EXPECT_GT(fs::last_write_time(GuardFile()),
            fs::file_time_type::clock::now() - std::chrono::seconds(5));
  EXPECT_EQ(guard.State(), GuardState::kHeld);
}

TEST_F(SessionGuardTest, TheHeartbeatNoticesATakeoverAndPutsBackARemovedGuard) {
  SessionGuard guard;
  ASSERT_EQ(guard.Acquire(Protocol()), GuardState::kHeld);
  fs::remove(GuardFile());
  clock_.Advance(kHeartbeatMs);
  guard.Beat();
  EXPECT_EQ(guard.State(), GuardState::kHeld);
  EXPECT_EQ(OnDisk().host, "station-a");

  // Another station took it over while this one was cut off for long.
  dir_.WriteFile("003-007.p.lock", GuardText({"station-b", 7, "", "0123012301230123"}));
  clock_.Advance(kHeartbeatMs);
  guard.Beat();
  EXPECT_EQ(guard.State(), GuardState::kLost);
  EXPECT_EQ(guard.HolderHost(), "station-b");
  guard.Release();
  EXPECT_EQ(OnDisk().token, "0123012301230123") << "the new holder's guard stays";
}

TEST_F(SessionGuardTest, AFolderThatTakesNoGuardLeavesTheSessionUnguarded) {
  SessionGuard guard;
  EXPECT_EQ(guard.Acquire(dir_.Path("gone/003-007.p")), GuardState::kUnguarded);
  guard.Release();
  ForgetUnguardedNotice();
  EXPECT_TRUE(FirstUnguardedNotice());
  EXPECT_FALSE(FirstUnguardedNotice());
  EXPECT_FALSE(FirstUnguardedNotice());
}

TEST(GuardText, ReadsWhatItWritesAndShrugsOffGarbage) {
  const GuardHolder holder{"host-1.room", 4242, "2026-12-15 09:00:00", "00112233aabbccdd"};
  const GuardHolder back = ParseGuardText(GuardText(holder));
  EXPECT_EQ(back.host, holder.host);
  EXPECT_EQ(back.pid, holder.pid);
  EXPECT_EQ(back.start, holder.start);
  EXPECT_EQ(back.token, holder.token);
  const GuardHolder garbage = ParseGuardText("hostess=x\npid=\n\x01\x02");
  EXPECT_EQ(garbage.host, "");
  EXPECT_EQ(garbage.pid, 0);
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
    dir.WriteFile("001-001.p.lock", GuardText({"gone-host", 1, "", "aaaaaaaaaaaaaaaa"}));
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
        SessionGuard guard;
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
