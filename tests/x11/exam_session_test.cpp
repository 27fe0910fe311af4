// The exam-room session (packaging/exam/kvizor-session) on a bare X server:
// the station is the only thing an examinee can reach.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "station_on_display.h"

namespace kvizor::x11 {
namespace {

class ExamSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XServer>(XServer::WindowManager::kNone);
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << "Xvfb did not start"; }

  static std::unique_ptr<XServer> server_;
};
std::unique_ptr<XServer> ExamSession::server_;

// What setxkbmap reports of the server's keyboard options.
std::string KeyboardOptions(const std::string& display) {
  return RunToEnd({"sh", "-c", "setxkbmap -query | grep -q 'srvrkeys:none'"}, display) == 0
             ? "srvrkeys:none"
             : "";
}

TEST_F(ExamSession, TheStationIsAllThereIs) {
  StationOnDisplay station(*server_, {}, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  const WindowId launcher = station.Launcher();
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(desktop.Activate(launcher));
  EXPECT_EQ(desktop.ShownWindowCount(), 1) << "another client is on screen";
  EXPECT_EQ(KeyboardOptions(server_->Display()), "srvrkeys:none");

  const int mapped = desktop.MappedOnRootCount();
  struct Attempt {
    const char* what;
    std::function<void()> act;
  };
  const Attempt attempts[] = {
      {"right click on the root window", [&] { desktop.Keys("mousemove 5 5 click 3", ""); }},
      {"Alt+Tab", [&] { desktop.Keys("alt+Tab"); }},
      {"Alt+F2", [&] { desktop.Keys("alt+F2"); }},
      {"Ctrl+Alt+T", [&] { desktop.Keys("ctrl+alt+t"); }},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.what);
    attempt.act();
    ASSERT_TRUE(desktop.SyncWithWindowManager());
    EXPECT_EQ(desktop.MappedOnRootCount(), mapped) << "something opened";
    EXPECT_EQ(desktop.ActiveWindow(), launcher) << "the station lost the keyboard";
  }
}

TEST_F(ExamSession, SessionWindowsHaveNoButtonsAndSurviveAltF4) {
  StationOnDisplay station(*server_, {}, Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  const WindowId login = station.PressStart();
  ASSERT_NE(login, 0u);
  EXPECT_EQ(desktop.ColoursAtTitleBarEnd(login), 1) << "a button is drawn on the title bar";
  desktop.Keys("alt+F4");
  ASSERT_TRUE(desktop.SyncWithWindowManager());
  desktop.Keys("Return");  // "Далее" with nothing filled in: a box
  const WindowId box = desktop.WaitForWindow(kBox);
  ASSERT_NE(box, 0u) << "the login no longer takes keys";
  EXPECT_TRUE(desktop.WaitUntilShown(login, 0));
}

TEST_F(ExamSession, TheExitPasswordEndsTheSessionAndLeavesNothingBehind) {
  StationOnDisplay station(*server_, "Secret9", Launch::kExamSession);
  XDesktop& desktop = station.Desktop();
  ASSERT_NE(station.Launcher(), 0u);
  ASSERT_TRUE(desktop.WindowManagerRunning());
  ASSERT_TRUE(station.TypeExitPassword("Secret9"));
  EXPECT_EQ(station.WaitForExit(), 0);
  EXPECT_FALSE(desktop.WindowManagerRunning()) << "the window manager outlived the session";
  EXPECT_EQ(desktop.MappedOnRootCount(), 0);
}

}  // namespace
}  // namespace kvizor::x11
