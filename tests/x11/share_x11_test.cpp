// A room on a real network file system with the shipped station, on each
// kind of share a school runs: two stations, each on an X server of its own
// as on its own machine, keep their protocols in one folder that each
// mounts. Each station keeps its shadow copies in a state folder of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "kvizor/installation_settings.h"
#include "station_on_display.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/protocol_progress.h"
#include "storage/shadow_copy.h"
#include "support/share.h"

namespace kvizor::x11 {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::Share;
using testing::ShareKind;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The record in `path`, when it can be read.
std::unique_ptr<TManual> RecordIn(const fs::path& path) {
  auto record = std::make_unique<TManual>();
  if (!LoadProtocol(*record, path.string(), settings::kProtocolPassphrase)) return nullptr;
  return record;
}

// The response recorded for the task of that number; "?" where none is.
std::string ResponseTo(const TManual& record, int task) {
  for (int clip = 1; clip <= ProgressOf(record).clip; ++clip) {
    char section[16];
    std::snprintf(section, sizeof section, "Clip_%.3d", clip);
    if (record.ReadInteger(section, "Task", 0) == task)
      return record.ReadString(section, "Resp", "");
  }
  return "?";
}

// The test left with "Выход": its Finish is written.
bool TestLeft(const TManual& record) {
  return !record.ReadString("Step31", "Finish", "").empty();
}

// Waits until the file at `path` holds a record that satisfies `wanted`: the
// share is written by another process, so the test waits on the file.
bool WaitForRecord(const fs::path& path, const std::function<bool(const TManual&)>& wanted,
                   double seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (const auto record = RecordIn(path); record && wanted(*record)) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Presses "Далее" until the page `next` comes, answering on the way the box
// that tells of an outage: how many such boxes came (-1 if `next` did not).
// The instruction page already has the first task's title, and a client may
// take a moment to find its server gone (smbnetfs tries to connect again),
// so each move gives the box a while to come.
int MoveAcrossOutage(StationOnDisplay& station, WindowId test, const std::string& next) {
  XDesktop& desktop = station.Desktop();
  int boxes = 0;
  for (int tries = 0; tries < 20; ++tries) {
    station.ClickMove(test);
    if (desktop.WaitForWindow(kBox, 3) != 0) {
      ++boxes;
      station.AnswerYes();
    }
    if (desktop.WaitForWindow(next, 0.25) != 0) return boxes;
  }
  return -1;
}

class RoomOnShareX11 : public ::testing::TestWithParam<ShareKind> {
 protected:
  static void SetUpTestSuite() {
    for (auto& server : servers_) server = std::make_unique<XServer>();
  }
  static void TearDownTestSuite() {
    for (auto& server : servers_) server.reset();
  }
  void SetUp() override {
    if (const std::string why = testing::WhyNoShare(GetParam()); !why.empty()) GTEST_SKIP() << why;
    for (auto& server : servers_)
      ASSERT_TRUE(server->Running()) << "Xvfb with Openbox did not start";
    share_ = testing::MakeShare(GetParam(), 2);
    ASSERT_EQ(share_->Failure(), "");
  }

  // Station `n` (from 0) on its own display and mount.
  std::unique_ptr<StationOnDisplay> StationAt(int n, std::vector<std::string> env = {}) {
    env.push_back("XDG_STATE_HOME=" + StateOf(n).string());
    return std::make_unique<StationOnDisplay>(*servers_[n],
                                              RoomPlace{share_->Mount(n), std::move(env)});
  }
  fs::path StateOf(int n) const { return state_.Root() / ("station" + std::to_string(n + 1)); }
  fs::path ShadowOf(int n, const std::string& name) const {
    return ShadowPathOf((share_->Mount(n) / name).string(), (StateOf(n) / "kvizor").string());
  }
  fs::path OnServer(const std::string& name) const { return share_->ServerFolder() / name; }

  static std::unique_ptr<XServer> servers_[2];
  ScratchDir state_;
  std::unique_ptr<Share> share_;
};
std::unique_ptr<XServer> RoomOnShareX11::servers_[2];

TEST_P(RoomOnShareX11, SecondStationIsRefusedWhileTheFirstSessionRuns) {
  auto first = StationAt(0), second = StationAt(1);
  ASSERT_NE(first->PressStart(), 0u);
  ASSERT_NE(first->LogIn("001", "001"), 0u);
  const std::string record_before = Read(OnServer("001-001.p"));

  ASSERT_NE(second->PressStart(), 0u);
  ASSERT_TRUE(second->EnterLogin("001", "001"));
  const WindowId refusal = second->Desktop().WaitForWindow(kBox);
  ASSERT_NE(refusal, 0u) << "the second station was not refused";
  ASSERT_TRUE(second->Desktop().Activate(refusal));
  second->Desktop().Keys("Return");
  // It stays at the login, and the first station's record is untouched.
  EXPECT_NE(second->Desktop().WaitForWindow(kLogin), 0u);
  EXPECT_EQ(second->Desktop().WaitForWindow(kRegistration, 0), 0u);
  EXPECT_EQ(Read(OnServer("001-001.p")), record_before);

  // Once the first session is over, the numbers are free on the other
  // station: the login goes on to the resume question and leaves.
  second->Desktop().Keys("Escape");
  const WindowId result =
      first->LeaveWithEscape(first->Desktop().WaitForWindow(kRegistration), kResult);
  ASSERT_NE(first->LeaveWithEscape(result, kLauncher), 0u);
  ASSERT_NE(second->PressStart(), 0u);
  ASSERT_TRUE(second->EnterLogin("001", "001"));
  second->AnswerYes();
  EXPECT_TRUE(second->Desktop().WaitUntilGone(kLogin)) << "refused after the session was over";
}

TEST_P(RoomOnShareX11, AKilledStationsParticipantResumesOnTheOtherStation) {
  auto first = StationAt(0), second = StationAt(1);
  ASSERT_NE(first->PressStart(), 0u);
  ASSERT_NE(first->LogIn("001", "002"), 0u);
  ASSERT_NE(first->Register(), 0u);
  // The move is on the station's disk when the next window opens and on
  // the share a moment later, once its worker has written it.
  ASSERT_TRUE(WaitForRecord(OnServer("001-002.p"),
                            [](const TManual& r) { return ProgressOf(r).step > 11; }));
  ASSERT_TRUE(first->Restart());  // a power cut; it comes back to its launcher

  ASSERT_NE(second->PressStart(), 0u);
  const WindowId test = second->Resume("001", "002", kInstruction);
  ASSERT_NE(test, 0u) << "the session did not resume on the other station";
  const WindowId result = second->TakeTest();
  ASSERT_NE(result, 0u);
  EXPECT_TRUE(WaitForRecord(OnServer("001-002.p"), TestLeft));
}

// A share that cannot make the guard (an LD_PRELOAD shim fails its
// exclusive create): the station runs its sessions without it, tells the
// organiser once, and loses nothing.
TEST_P(RoomOnShareX11, AShareWithoutExclusiveCreateRunsUnguardedAndSaysSoOnce) {
  // A sanitizer build would refuse a library loaded before its runtime.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options =
      (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
      "verify_asan_link_order=0";
  auto station =
      StationAt(0, {"LD_PRELOAD=" KVIZOR_NO_EXCLUSIVE_CREATE_SHIM,
                    "KVIZOR_NO_EXCLUSIVE_CREATE=" + (share_->Mount(0) / "*.lock").string(),
                    "ASAN_OPTIONS=" + asan_options});
  ASSERT_NE(station->Launcher(), 0u);
  ASSERT_NE(Read("/proc/" + std::to_string(station->Pid()) + "/maps")
                .find(KVIZOR_NO_EXCLUSIVE_CREATE_SHIM),
            std::string::npos)
      << "the shim is not in the station";
  XDesktop& desktop = station->Desktop();
  int notices = 0;
  for (const char* user : {"003", "004"}) {
    SCOPED_TRACE(user);
    ASSERT_NE(station->PressStart(), 0u);
    ASSERT_TRUE(station->EnterLogin("001", user));
    if (const WindowId box = desktop.WaitForWindow(kBox, 5); box != 0) {
      ++notices;
      ASSERT_TRUE(desktop.Activate(box));
      desktop.Keys("Return");
    }
    ASSERT_NE(desktop.WaitForWindow(kRegistration), 0u);
    ASSERT_NE(station->Register(), 0u);
    ASSERT_NE(station->LeaveWithEscape(station->TakeTest(), kLauncher), 0u);
    EXPECT_TRUE(WaitForRecord(OnServer(std::string("001-") + user + ".p"), TestLeft));
    EXPECT_FALSE(fs::exists(OnServer(std::string("001-") + user + ".p.lock")));
  }
  EXPECT_EQ(notices, 1) << "the unguarded sessions were not told exactly once";
}

TEST_P(RoomOnShareX11, AShareDroppedMidTestLosesNothingAndCatchesUp) {
  auto station = StationAt(0);
  ASSERT_NE(station->PressStart(), 0u);
  ASSERT_NE(station->LogIn("001", "005"), 0u);
  const WindowId instruction = station->Register();
  ASSERT_NE(instruction, 0u);

  share_->Cut(0);
  XDesktop& desktop = station->Desktop();
  // The examinee hears of the outage once; the next move goes on quietly.
  ASSERT_EQ(MoveAcrossOutage(*station, instruction, kFirstTask), 1)
      << "the outage was not told once, or the test stopped";
  const WindowId first = desktop.WaitForWindow(kFirstTask);
  desktop.Keys("2");  // the second answer button
  ASSERT_EQ(MoveAcrossOutage(*station, first, kLastTask), 0);
  const WindowId last = desktop.WaitForWindow(kLastTask);
  EXPECT_TRUE(WaitForRecord(ShadowOf(0, "001-005.p"), [](const TManual& r) {
    return ResponseTo(r, 1) == "2";
  })) << "the answer given in the outage is not in the shadow copy";
  desktop.Type("56");  // the text answer, saved as the test is left
  const auto on_share = RecordIn(OnServer("001-005.p"));
  ASSERT_TRUE(on_share);
  EXPECT_EQ(ProgressOf(*on_share).clip, 0) << "the share took a save while it was cut";

  ASSERT_TRUE(share_->Serve(0));
  station->ClickExit(last);
  station->AnswerYes();
  ASSERT_NE(desktop.WaitForWindow(kResult), 0u);
  EXPECT_TRUE(WaitForRecord(OnServer("001-005.p"), [](const TManual& r) {
    return TestLeft(r) && ResponseTo(r, 1) == "2" && ResponseTo(r, 2) == "56";
  })) << "the share's record did not catch up with every answer";
  EXPECT_TRUE(Read(OnServer("001-005.p")) == Read(ShadowOf(0, "001-005.p")))
      << "the share's record differs from the station's last save";
}

TEST_P(RoomOnShareX11, AShareThatNeverComesBackLeavesAShadowTheToolBringsBack) {
  auto station = StationAt(0);
  ASSERT_NE(station->PressStart(), 0u);
  ASSERT_NE(station->LogIn("001", "006"), 0u);
  ASSERT_NE(station->Register(), 0u);
  share_->Cut(0);
  XDesktop& desktop = station->Desktop();
  ASSERT_EQ(MoveAcrossOutage(*station, desktop.WaitForWindow(kInstruction), kFirstTask), 1);
  const WindowId first = desktop.WaitForWindow(kFirstTask);
  desktop.Keys("2");
  ASSERT_EQ(MoveAcrossOutage(*station, first, kLastTask), 0);
  const WindowId last = desktop.WaitForWindow(kLastTask);
  desktop.Type("56");
  station->ClickExit(last);
  station->AnswerYes();
  ASSERT_NE(desktop.WaitForWindow(kResult), 0u)
      << "the test did not reach its end without the share";
  const fs::path shadow = ShadowOf(0, "001-006.p");
  ASSERT_TRUE(WaitForRecord(shadow, [](const TManual& r) {
    return TestLeft(r) && ResponseTo(r, 1) == "2" && ResponseTo(r, 2) == "56";
  })) << "no complete shadow copy";
  const auto on_share = RecordIn(OnServer("001-006.p"));
  ASSERT_TRUE(on_share);
  EXPECT_FALSE(TestLeft(*on_share));

  // The station is switched off for the day; the organiser brings its
  // shadow back through another station's mount.
  station.reset();
  ASSERT_EQ(RunToEnd({KVIZOR_TOOL, "restore-shadows", share_->Mount(1).string(), "--from",
                      shadow.parent_path().string()},
                     ""),
            0);
  EXPECT_TRUE(Read(OnServer("001-006.p")) == Read(shadow)) << "the shadow was not brought back";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoomOnShareX11, ::testing::ValuesIn(testing::kShareKinds),
                         testing::ShareKindName());

}  // namespace
}  // namespace kvizor::x11
