#include "storage/session_storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/shadow_copy.h"
#include "support/scratch_dir.h"
#include "support/station_process_double.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(ShadowFolderName("relative"), ShadowFolderName(fs::current_path() / "relative"));
  EXPECT_EQ(ShadowPathOf("/mnt/room/003-007.p", "/state/kvizor"),
            "/state/kvizor/mnt-room/003-007.p");
}

// Sets an environment variable (or unsets it for nothing) for as long as
// it lives.
class EnvSetting {
 public:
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
  std::optional<std::string> old_;
};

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
    const EnvSetting state("XDG_STATE_HOME", c.state);
    const EnvSetting home("HOME", c.home);
    EXPECT_EQ(ShadowRoot(), c.root) << c.state.value_or("<unset>");
  }
}

class SessionStorageTest : public ::testing::Test {
 protected:
  SessionStorageTest() { record_.WriteInteger("Info", "Step", 11); }

  std::string Share() const { return share_.Path("room/005-012.p"); }
  std::string Shadow() const { return ShadowPathOf(Share(), state_.Root().string()); }
  SaveOutcome Save() { return storage_.Save(record_, Share(), settings::kProtocolPassphrase); }
  std::int32_t StepIn(const std::string& path) const {
    TManual loaded;
    if (!LoadProtocol(loaded, path, settings::kProtocolPassphrase)) return -1;
    return loaded.ReadInteger("Info", "Step", 0);
  }
  // The share drops: its folder is gone. It comes back empty.
  void DropShare() const { fs::remove_all(share_.Path("room")); }
  void BringShareBack() const { fs::create_directories(share_.Path("room")); }

  testing::ScratchDir share_, state_;
  TManual record_;
  SessionStorage storage_{state_.Root().string()};
};

TEST_F(SessionStorageTest, EverySaveGoesToTheShareAndTheShadowAlike) {
  BringShareBack();
  EXPECT_EQ(Save(), SaveOutcome::kSaved);
  EXPECT_EQ(StepIn(Share()), 11);
  EXPECT_EQ(share_.ReadFile("room/005-012.p"),
            state_.ReadFile(fs::relative(Shadow(), state_.Root())));
  EXPECT_FALSE(storage_.NoticeOutage());
  EXPECT_EQ(storage_.ShadowOf(Share()), Shadow());
}

TEST_F(SessionStorageTest, AnOutageIsNoticedOnceAndTheShareCatchesUp) {
  BringShareBack();
  ASSERT_EQ(Save(), SaveOutcome::kSaved);
  DropShare();
  for (int step : {21, 22, 31}) {
    record_.WriteInteger("Info", "Step", step);
    EXPECT_EQ(Save(), SaveOutcome::kOnShadow);
    EXPECT_EQ(StepIn(Shadow()), step) << "the shadow holds every save";
    EXPECT_EQ(storage_.NoticeOutage(), step == 21) << "once per outage";
  }
  BringShareBack();
  EXPECT_EQ(Save(), SaveOutcome::kSaved);
  EXPECT_EQ(StepIn(Share()), 31);
  EXPECT_FALSE(storage_.NoticeOutage());
  DropShare();
  EXPECT_EQ(Save(), SaveOutcome::kOnShadow);
  EXPECT_TRUE(storage_.NoticeOutage()) << "a new outage is told again";
}

TEST_F(SessionStorageTest, ASaveThatReachesNeitherIsLost) {
  storage_.SetShadowRoot(state_.Path("file/kvizor"));
  state_.WriteFile("file", "a file where the shadow folder would be");
  EXPECT_EQ(Save(), SaveOutcome::kLost);
  storage_.SetShadowRoot("");
  EXPECT_EQ(Save(), SaveOutcome::kLost);
  EXPECT_EQ(storage_.ShadowOf(Share()), "");
}

// A station that lost its guard to another one, after a long silence, must
// not overwrite the record that station keeps now.
TEST_F(SessionStorageTest, AfterATakeoverOnlyTheShadowIsWritten) {
  testing::FakeClock clock;
  testing::FakeStationProcess station;
  BringShareBack();
  ASSERT_EQ(storage_.Guard().Acquire(Share()), GuardState::kHeld);
  ASSERT_EQ(Save(), SaveOutcome::kSaved);
  share_.WriteFile("room/005-012.p.lock", GuardText({"station-b", 7, "", "0123456789abcdef"}));
  clock.Advance(kHeartbeatMs);
  record_.WriteInteger("Info", "Step", 31);
  EXPECT_EQ(Save(), SaveOutcome::kOnShadow);
  EXPECT_EQ(storage_.Guard().State(), GuardState::kLost);
  EXPECT_EQ(StepIn(Share()), 11);
  EXPECT_EQ(StepIn(Shadow()), 31);
}

}  // namespace
}  // namespace kvizor
