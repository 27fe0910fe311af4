/*
 * Checks how a session's record is saved first to a shadow on the station's own disk and then
 * copied by a worker to the share, and how a guard file decides whether that copy may still be
 * written. The first tests cover how shadow paths are formed; the rest run a session through
 * Acquire, Start, Save and Release, with Poll giving the notices about the share. Time is a fake
 * clock, so retries, heartbeats and gaps come due only when a test advances it. An outage is
 * staged by cutting the shared folder, whose content is then reached under "room.away".
 */
#include "storage/session_storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/shadow_copy.h"
#include "storage/station_share.h"
#include "support/cut_folder.h"
#include "support/scratch_dir.h"
#include "support/station_process_double.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

// Slashes between folders become "-", so a "-" within a name has to be escaped: "/srv/a-b" gives
// "srv-a\x2db" while "/srv/a/b" gives "srv-a-b". The backslash is escaped as well, since it starts
// an escape. Spellings of one folder, with a trailing slash or a "." part, must give one name, or
// a session could miss its own shadow.
TEST(ShadowFolderName, ReadsAsTheFolderAndKeepsFoldersApart) {
  struct Case {
    std::string folder, name;
  };
  const std::vector<Case> cases = {
      {"/mnt/room/protocols", "mnt-room-protocols"},
      {"/mnt/room/protocols/", "mnt-room-protocols"},
      {"/mnt/room/./protocols", "mnt-room-protocols"},
      {"/srv/a-b", "srv-a\\x2db"},
      {"/srv/a/b", "srv-a-b"},
      {"/srv/a\\b", "srv-a\\x5cb"},
      {"/", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShadowFolderName(c.folder), c.name) << c.folder;
  // A relative folder is taken from the current directory, so it shares the name of its absolute
  // form.
  EXPECT_EQ(ShadowFolderName("relative"), ShadowFolderName(fs::current_path() / "relative"));
  // Only the folder is turned into a name; the protocol keeps its file name beneath it.
  EXPECT_EQ(ShadowPathOf("/mnt/room/003-007.p", "/state/kvizor"),
            "/state/kvizor/mnt-room/003-007.p");
}

// Sets an environment variable (or unsets it for nothing) for as long as
// it lives.
class EnvSetting {
 public:
  // The old value is copied, because setenv may invalidate what getenv pointed to. The name is
  // kept as a bare pointer and must outlive this object, which string literals do.
  EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvSetting() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  // Holds nothing if the variable was unset, which the destructor restores as unset and not as an
  // empty value.
  std::optional<std::string> old_;
};

// A state home counts only if it is an absolute path: "relative/state" is passed over and the root
// falls back to ".local/state" under the home.
TEST(ShadowRoot, FollowsTheStateHomeOrTheHome) {
  struct Case {
    std::optional<std::string> state, home;
    std::string root;
  };
  const std::vector<Case> cases = {
      {"/var/state", "/home/u", "/var/state/kvizor"},
      {std::nullopt, "/home/u", "/home/u/.local/state/kvizor"},
      {"relative/state", "/home/u", "/home/u/.local/state/kvizor"},
      {"", "/home/u", "/home/u/.local/state/kvizor"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Both settings end with each pass of the loop, so no case sees the variables of the one
    // before.
    const EnvSetting state("XDG_STATE_HOME", c.state);
    const EnvSetting home("HOME", c.home);
    EXPECT_EQ(ShadowRoot(), c.root) << c.state.value_or("<unset>");
  }
}

// Runs one session on a station with two scratch folders, one playing the share and one the
// station's disk. Saving, cutting the share and settling are separate steps, so a test can look at
// the files between them.
class SessionStorageTest : public ::testing::Test {
 protected:
  SessionStorageTest() {
    record_.WriteInteger("Info", "Step", 11);
    record_.WriteString("Info", "Session", "00000000000000000000000000000001");
    fs::create_directories(share_.Path("room"));
  }

  std::string Share() const { return share_.Path("room/005-012.p"); }
  std::string Shadow() const { return ShadowPathOf(Share(), state_.Root().string()); }
  SaveOutcome Save(std::int32_t step) {
    record_.WriteInteger("Info", "Step", step);
    return storage_.Save(record_, Share(), settings::kProtocolPassphrase);
  }
  // Gives -1 if the file cannot be loaded and 0 if it holds no step, so neither is mistaken for a
  // step the tests save.
  std::int32_t StepIn(const std::string& path) const {
    TManual loaded;
    if (!LoadProtocol(loaded, path, settings::kProtocolPassphrase)) return -1;
    return loaded.ReadInteger("Info", "Step", 0);
  }
  void CutShare() const { testing::CutFolder(share_.Path("room")); }
  void RestoreShare() const { testing::RestoreFolder(share_.Path("room")); }
  // Lets the worker's retry come due and waits until it has settled.
  void Settle() {
    // The clock has to move before the nudge, so that the worker finds its retry due when it
    // wakes. Saves made in an outage rely on this to be tried again.
    clock_.Advance(kShareRetryMs);
    station_.writer.Nudge();
    ASSERT_TRUE(station_.writer.WaitIdle(std::chrono::seconds(10)));
  }
  // Differs from this station's guard in boot, process and token, so it can only be read as
  // another session's.
  std::string TheirGuard() const {
    return GuardText({{"station-b", "boot-b", "pid:[1]", 7, "9"}, "", "0123456789abcdef", ""});
  }

  // The order matters: the station is built from the process, the state folder and the clock, and
  // the storage from the station. Destruction runs the other way, so each goes before what it was
  // built from.
  testing::ScratchDir share_, state_;
  testing::FakeClock clock_;
  testing::FakeStationProcess process_;
  StationShare station_{process_, state_.Root().string(), clock_};
  TManual record_;
  SessionStorage storage_{station_};
};

TEST_F(SessionStorageTest, ASaveIsOnTheStationAtOnceAndOnTheShareAfter) {
  ASSERT_EQ(storage_.Acquire(Share()), GuardState::kHeld);
  storage_.Start(Share());
  EXPECT_EQ(Save(11), SaveOutcome::kSaved);
  // Read before any Settle, so the shadow must have been written by Save itself.
  EXPECT_EQ(StepIn(Shadow()), 11) << "on the station's disk before Save returns";
  Settle();
  // The two files must match byte for byte. ReadFile takes a name within its scratch folder, so
  // the shadow's full path is first made relative.
  EXPECT_EQ(share_.ReadFile("room/005-012.p"),
            state_.ReadFile(fs::relative(Shadow(), state_.Root())));
  // Three saves before one Settle: the worker may skip a record that a newer one has replaced, so
  // only the last, 31, is expected on the share.
  for (int step : {21, 22, 31}) EXPECT_EQ(Save(step), SaveOutcome::kSaved);
  Settle();
  EXPECT_EQ(StepIn(Share()), 31) << "the latest record wins";
  EXPECT_EQ(station_.writer.WaitingSessions(), 0);
  EXPECT_EQ(storage_.Poll(), ShareNotice::kNone);
  EXPECT_EQ(storage_.ShadowOf(Share()), Shadow());
}

TEST_F(SessionStorageTest, EachStepOfASaveIsTimedWhereItRuns) {
  ASSERT_EQ(storage_.Acquire(Share()), GuardState::kHeld);
  storage_.Start(Share());
  SaveSteps& steps = station_.writer.Steps();
  // Take also empties the counts, so this drops whatever Acquire and Start added. For the same
  // reason each call of `counts` covers only the time since the one before.
  steps.Take();
  const auto counts = [&] {
    std::vector<int> taken;
    for (const StepTime& step : steps.Take()) taken.push_back(step.count);
    return taken;
  };
  // encode, shadow, guard, share
  EXPECT_EQ(Save(11), SaveOutcome::kSaved);
  Settle();
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0, 1}));
  clock_.Advance(kHeartbeatMs);
  Settle();
  EXPECT_EQ(counts(), (std::vector<int>{0, 0, 1, 0})) << "a heartbeat alone";
  CutShare();
  EXPECT_EQ(Save(21), SaveOutcome::kSaved);
  // Waits without moving the clock, so the first copy fails while the share is still cut. The
  // retry comes due only in the Settle below, which makes two share copies for one save.
  ASSERT_TRUE(station_.writer.WaitIdle(std::chrono::seconds(10)));
  RestoreShare();
  Settle();
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 2}))
      << "a failed copy, then the guard proven before the copy that reached the share";
  EXPECT_EQ(StepIn(Share()), 21);
}

TEST_F(SessionStorageTest, AnOutageIsToldOnceAndTheShareCatchesUp) {
  ASSERT_EQ(storage_.Acquire(Share()), GuardState::kHeld);
  storage_.Start(Share());
  ASSERT_EQ(Save(11), SaveOutcome::kSaved);
  Settle();
  CutShare();
  for (int step : {21, 22, 31}) {
    EXPECT_EQ(Save(step), SaveOutcome::kSaved);
    Settle();
    EXPECT_EQ(StepIn(Shadow()), step) << "the shadow holds every save";
    // Only the first failed save brings the notice. Steps 22 and 31 fail in the same outage and
    // must stay quiet.
    EXPECT_EQ(storage_.Poll(), step == 21 ? ShareNotice::kOutage : ShareNotice::kNone);
  }
  // Counts sessions and not saves: three saves are waiting, but they belong to one session.
  EXPECT_EQ(station_.writer.WaitingSessions(), 1);
  RestoreShare();
  Settle();
  EXPECT_EQ(StepIn(Share()), 31);
  EXPECT_EQ(storage_.Poll(), ShareNotice::kBack);
  EXPECT_EQ(storage_.State(), GuardState::kHeld) << "its own guard, proven by its token";
  EXPECT_EQ(station_.writer.WaitingSessions(), 0);
  CutShare();
  Save(31);
  Settle();
  EXPECT_EQ(storage_.Poll(), ShareNotice::kOutage) << "a new outage is told again";
}

// A station cut off for long comes back to find its session taken over,
// and perhaps finished and released, at another station: what is on the
// share stays exactly as that station left it.
TEST_F(SessionStorageTest, AStationBackFromAnOutageNeverWritesOverTheSessionsNewHolder) {
  struct Case {
    const char* what;
    bool guard_there;  // the other station still runs it, or has released it
  };
  for (const Case c : {Case{"still held elsewhere", true}, Case{"finished elsewhere", false}}) {
    SCOPED_TRACE(c.what);
    // Each case needs a storage of its own, because the one before ends with its guard lost.
    SessionStorage storage(station_);
    ASSERT_EQ(storage.Acquire(Share()), GuardState::kHeld);
    storage.Start(Share());
    ASSERT_EQ(storage.Save(record_, Share(), settings::kProtocolPassphrase), SaveOutcome::kSaved);
    Settle();
    CutShare();
    record_.WriteInteger("Info", "Step", 21);
    storage.Save(record_, Share(), settings::kProtocolPassphrase);
    Settle();
    // Meanwhile the other station finished the session.
    fs::remove(share_.Path("room.away/005-012.p.lock"));
    // The cut folder is still reachable under its other name, so this acts as the other station
    // does while this one is cut off.
    if (c.guard_there) share_.WriteFile("room.away/005-012.p.lock", TheirGuard());
    share_.WriteFile("room.away/005-012.p", "their finished record");
    RestoreShare();
    Settle();
    EXPECT_EQ(share_.ReadFile("room/005-012.p"), "their finished record");
    EXPECT_EQ(storage.Poll(), ShareNotice::kMovedAway) << "the outage is over for this station";
    EXPECT_EQ(storage.Poll(), ShareNotice::kNone);
    // The new holder's name comes from its guard. Once that guard is released there is nobody to
    // name, though the session is just as lost.
    EXPECT_EQ(storage.LostTo(), c.guard_there ? "station-b" : "");
    EXPECT_EQ(storage.State(), GuardState::kLost);
    EXPECT_EQ(fs::exists(share_.Path("room/005-012.p.lock")), c.guard_there)
        << "no guard made again";
    record_.WriteInteger("Info", "Step", 31);
    // Losing the share does not fail the save: the shadow still takes it, and that is enough for
    // kSaved.
    EXPECT_EQ(storage.Save(record_, Share(), settings::kProtocolPassphrase), SaveOutcome::kSaved);
    Settle();
    EXPECT_EQ(StepIn(Shadow()), 31) << "the shadow still takes every save";
    EXPECT_EQ(share_.ReadFile("room/005-012.p"), "their finished record");
    storage.Release();
    Settle();
    // Release must not remove a guard that is no longer this station's.
    EXPECT_EQ(fs::exists(share_.Path("room/005-012.p.lock")), c.guard_there);
    // Clears the other station's guard and record, so that the next case can acquire the session
    // afresh.
    fs::remove(share_.Path("room/005-012.p.lock"));
    fs::remove(Share());
  }
}

// A station that stalled (suspended, or its worker starved) for longer than
// the gap proves its guard before it writes, even with no failure seen.
TEST_F(SessionStorageTest, ALongSilenceByTheStationsClockIsAGap) {
  ASSERT_EQ(storage_.Acquire(Share()), GuardState::kHeld);
  storage_.Start(Share());
  ASSERT_EQ(Save(11), SaveOutcome::kSaved);
  Settle();
  fs::remove(share_.Path("room/005-012.p.lock"));
  share_.WriteFile("room/005-012.p", "their record");
  // One millisecond past the limit, with the share never cut. The missing guard therefore means a
  // takeover because of the elapsed time alone; without a gap it would simply be made again.
  clock_.Advance(kGapMs + 1);
  Save(21);
  Settle();
  EXPECT_EQ(storage_.Poll(), ShareNotice::kMovedAway);
  EXPECT_EQ(share_.ReadFile("room/005-012.p"), "their record");
  EXPECT_FALSE(fs::exists(share_.Path("room/005-012.p.lock")));
}

TEST_F(SessionStorageTest, TheGuardGoesOnlyOnceTheLastRecordIsOnTheShare) {
  ASSERT_EQ(storage_.Acquire(Share()), GuardState::kHeld);
  storage_.Start(Share());
  ASSERT_EQ(Save(11), SaveOutcome::kSaved);
  Settle();
  CutShare();
  Save(31);
  // Released while step 31 is still waiting. Dropping the guard now would let another station open
  // the session from the older step 11 on the share.
  storage_.Release();
  Settle();
  EXPECT_EQ(station_.writer.WaitingSessions(), 1);
  EXPECT_TRUE(fs::exists(share_.Path("room.away/005-012.p.lock"))) << "held while it waits";
  RestoreShare();
  Settle();
  // One retry does both: it brings the last record over and then removes the guard.
  EXPECT_EQ(StepIn(Share()), 31);
  EXPECT_FALSE(fs::exists(share_.Path("room/005-012.p.lock")));
  EXPECT_EQ(station_.writer.WaitingSessions(), 0);
}

TEST_F(SessionStorageTest, AShadowOfAnotherSessionIsSetAsideNotOverwritten) {
  TManual earlier;
  earlier.WriteInteger("Info", "Step", 31);
  earlier.WriteString("Info", "Session", "0000000000000000000000000000abcd");
  fs::create_directories(fs::path(Shadow()).parent_path());
  ASSERT_TRUE(SaveProtocol(earlier, Shadow(), settings::kProtocolPassphrase));
  ASSERT_EQ(storage_.Acquire(Share()), GuardState::kHeld);
  storage_.Start(Share());
  ASSERT_EQ(Save(11), SaveOutcome::kSaved);
  EXPECT_EQ(StepIn(Shadow()), 11);
  // The name is the shadow's path, the session id stored in the old record and ".kept". The
  // fixture's record has another id, which is how the two sessions are told apart.
  EXPECT_EQ(StepIn(Shadow() + ".0000000000000000000000000000abcd.kept"), 31);
  Save(21);
  EXPECT_EQ(StepIn(Shadow()), 21) << "its own shadow is simply replaced";
}

TEST_F(SessionStorageTest, WithoutAShadowTheShareIsWrittenAtOnce) {
  StationShare bare(process_, "", clock_);
  SessionStorage storage(bare);
  ASSERT_EQ(storage.Acquire(Share()), GuardState::kHeld);
  storage.Start(Share());
  EXPECT_EQ(storage.Save(record_, Share(), settings::kProtocolPassphrase), SaveOutcome::kSaved);
  // No Settle comes before this read: with no shadow to fall back on, Save must have written the
  // share before it returned.
  EXPECT_EQ(StepIn(Share()), 11);
  EXPECT_EQ(storage.ShadowOf(Share()), "");
  CutShare();
  // With the share cut there is no place left for the record, so the caller has to hear of it at
  // once and not through a later notice.
  EXPECT_EQ(storage.Save(record_, Share(), settings::kProtocolPassphrase), SaveOutcome::kLost);
}

TEST_F(SessionStorageTest, ASaveThatReachesNeitherIsLost) {
  // A regular file cannot have folders below it, so making the shadow folder fails whatever rights
  // the test runs with.
  state_.WriteFile("file", "a file where the shadow folder would be");
  StationShare blocked(process_, state_.Path("file/kvizor"), clock_);
  SessionStorage storage(blocked);
  ASSERT_EQ(storage.Acquire(Share()), GuardState::kHeld);
  storage.Start(Share());
  EXPECT_EQ(storage.Save(record_, Share(), settings::kProtocolPassphrase), SaveOutcome::kSaved)
      << "the share took it, at once";
  CutShare();
  // Now the shadow and the share both fail. Either one alone would have been enough for kSaved.
  EXPECT_EQ(storage.Save(record_, Share(), settings::kProtocolPassphrase), SaveOutcome::kLost);
}

}  // namespace
}  // namespace kvizor
