// The shipped station on a real X server with a window manager: what the
// offscreen widget tests cannot show. Each test starts build/bin/kvizor
// itself and drives it with real input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kvizor/installation_settings.h"
#include "station_on_display.h"
#include "storage/manual.h"
#include "storage/masker.h"

namespace kvizor::x11 {
namespace {

class StationX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<XServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << "Xvfb with Openbox did not start"; }
  static std::unique_ptr<XServer> server_;
};
std::unique_ptr<XServer> StationX11::server_;

TEST_F(StationX11, TwoWholeSessionsInARow) {
  StationOnDisplay station(*server_);
  ASSERT_NE(station.WholeSession("001"), 0u) << "the launcher did not come back";
  ASSERT_NE(station.WholeSession("002"), 0u) << "the second session did not run";
  EXPECT_TRUE(std::filesystem::exists(station.Folder() / "001-001.p"));
  EXPECT_TRUE(std::filesystem::exists(station.Folder() / "001-002.p"));
  EXPECT_TRUE(station.Running());
}

TEST_F(StationX11, LauncherComesBackAfterEachEnding) {
  struct Ending {
    const char* what;
    std::function<WindowId(StationOnDisplay&)> end;
  };
  const Ending endings[] = {
      {"login cancelled with Escape",
       [](StationOnDisplay& s) {
         s.Desktop().Keys("Escape");
         return s.Launcher();
       }},
      {"registration cancelled",
       [](StationOnDisplay& s) {
         const WindowId result = s.LeaveWithEscape(s.LogIn("001", "005"), kResult);
         return s.LeaveWithEscape(result, kLauncher);
       }},
      {"test ended, result window left",
       [](StationOnDisplay& s) {
         if (s.LogIn("001", "006") == 0 || s.Register() == 0) return WindowId{0};
         return s.LeaveWithEscape(s.TakeTest(), kLauncher);
       }},
  };
  StationOnDisplay station(*server_);
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    ASSERT_NE(station.PressStart(), 0u);
    ASSERT_NE(ending.end(station), 0u) << "the launcher did not come back";
    EXPECT_TRUE(station.Running());
  }
}

// A session cut off in the test resumes after the program is started again,
// and the time limit ends it: the launcher comes back after that ending too.
TEST_F(StationX11, ResumedTestEndsAtTheTimeLimitAndTheLauncherComesBack) {
  StationOnDisplay station(*server_);
  ASSERT_NE(station.PressStart(), 0u);
  ASSERT_NE(station.LogIn("003", "001"), 0u);
  ASSERT_NE(station.Register(), 0u);
  ASSERT_TRUE(station.Restart());
  // Only a moment of the bank's 30 minutes is left.
  const std::string protocol = (station.Folder() / "003-001.p").string();
  TManual record;
  ASSERT_TRUE(LoadProtocol(record, protocol, settings::kProtocolPassphrase));
  record.WriteInteger("Info", "Time", 30 * 60000 - 1000);
  ASSERT_TRUE(SaveProtocol(record, protocol, settings::kProtocolPassphrase));

  ASSERT_NE(station.PressStart(), 0u);
  // The clock runs from the first task on.
  const WindowId test = station.Resume("003", "001", kInstruction);
  ASSERT_NE(test, 0u) << "the session did not resume in the test";
  const WindowId result = station.PressMoveUntil(test, kResultOutOfTime);
  ASSERT_NE(result, 0u) << "the time limit did not end the resumed test";
  EXPECT_NE(station.LeaveWithEscape(result, kLauncher), 0u);
}

// Alt+F4, a pager's close request and a minimise request leave every
// session window on screen. After each, a key that opens a box proves that
// the station has handled the request before it.
TEST_F(StationX11, SessionWindowsStayOnScreen) {
  struct Request {
    const char* what;
    std::function<void(XDesktop&, WindowId)> send;
  };
  const Request requests[] = {
      {"Alt+F4", [](XDesktop& d, WindowId) { d.Keys("alt+F4"); }},
      {"close request", [](XDesktop& d, WindowId w) { d.RequestClose(w); }},
      {"minimise request", [](XDesktop& d, WindowId w) { d.RequestMinimise(w); }},
  };
  struct Stage {
    const char* what;
    std::function<WindowId(StationOnDisplay&)> reach;
    const char* box_key;  // a key that opens a box in this window
  };
  const Stage stages[] = {
      {"login", [](StationOnDisplay& s) { return s.PressStart(); }, "Return"},
      {"registration", [](StationOnDisplay& s) { return s.LogIn("002", "001"); }, "Return"},
      {"test", [](StationOnDisplay& s) { return s.Register(); }, "Escape"},
      {"result", [](StationOnDisplay& s) { return s.TakeTest(); }, "Escape"},
  };
  StationOnDisplay station(*server_);
  XDesktop& desktop = station.Desktop();
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.what);
    const WindowId window = stage.reach(station);
    ASSERT_NE(window, 0u);
    for (const Request& request : requests) {
      SCOPED_TRACE(request.what);
      desktop.Activate(window);
      request.send(desktop, window);
      ASSERT_TRUE(desktop.SyncWithWindowManager());
      ASSERT_TRUE(desktop.WaitUntilShown(window)) << "the window left the screen";
      desktop.Activate(window);
      desktop.Keys(stage.box_key);
      const WindowId box = desktop.WaitForWindow(kBox);
      ASSERT_NE(box, 0u) << "the window no longer takes keys";
      EXPECT_TRUE(desktop.WaitUntilShown(window, 0));
      ASSERT_TRUE(desktop.Activate(box));
      desktop.Keys("Escape");
      ASSERT_TRUE(desktop.WaitUntilGone(kBox));
    }
  }
}

TEST_F(StationX11, LauncherSurvivesMinimiseAndEndsOnACloseRequest) {
  StationOnDisplay station(*server_);
  XDesktop& desktop = station.Desktop();
  const WindowId launcher = station.Launcher();
  ASSERT_NE(launcher, 0u);
  desktop.RequestMinimise(launcher);
  ASSERT_TRUE(desktop.SyncWithWindowManager());
  EXPECT_TRUE(desktop.WaitUntilShown(launcher));
  desktop.RequestClose(launcher);
  EXPECT_EQ(station.WaitForExit(), 0);
}

TEST_F(StationX11, ExitOnlyWithTheExactPassword) {
  StationOnDisplay station(*server_, "Secret9");
  ASSERT_TRUE(station.TypeExitPassword("secret9"));
  // The launcher is still there and takes the next attempt.
  ASSERT_TRUE(station.TypeExitPassword("Secret9"));
  EXPECT_EQ(station.WaitForExit(), 0);
}

// Nothing copied before the login can be pasted into the session: neither
// with Ctrl+V (CLIPBOARD) nor with the middle button (PRIMARY).
TEST_F(StationX11, LoginEmptiesBothSelections) {
  StationOnDisplay station(*server_);
  XDesktop& desktop = station.Desktop();
  ASSERT_NE(station.Launcher(), 0u);
  for (const char* selection : {"CLIPBOARD", "PRIMARY"}) {
    desktop.TakeSelection(selection);
    ASSERT_TRUE(desktop.OwnsSelection(selection));
  }
  ASSERT_NE(station.PressStart(), 0u);
  ASSERT_NE(station.LogIn("004", "001"), 0u);
  for (const char* selection : {"CLIPBOARD", "PRIMARY"}) {
    EXPECT_TRUE(desktop.WaitUntilSelectionEmpty(selection)) << selection << " was left";
  }
}

TEST_F(StationX11, AltInsertAndAltDeleteSwitchTheLayoutDuringASession) {
  StationOnDisplay station(*server_);
  XDesktop& desktop = station.Desktop();
  const WindowId login = station.PressStart();
  ASSERT_NE(login, 0u);
  desktop.Activate(login);
  ASSERT_EQ(desktop.KeyboardGroup(), 0);
  desktop.Keys("keydown alt key Insert keyup alt", "");
  EXPECT_TRUE(desktop.WaitForKeyboardGroup(1)) << "Alt+Insert did not reach the Russian layout";
  desktop.Keys("keydown alt key Delete keyup alt", "");
  EXPECT_TRUE(desktop.WaitForKeyboardGroup(0)) << "Alt+Delete did not reach the English layout";
}

}  // namespace
}  // namespace kvizor::x11
