#pragma once
// The exam-room session's tests share one bare X server that resets when
// its last client leaves, as a display manager starts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "station_on_display.h"

namespace kvizor::x11 {

inline const std::string kRoomPassword = "Secret9";

class ExamSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XServer>(XServer::WindowManager::kNone,
                                        XServer::Reset::kWhenLastClientLeaves);
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << "Xvfb did not start"; }

  // The session shows the organiser a box and, once it is acknowledged,
  // ends with 0 and leaves no window manager behind.
  static void ExpectRefusal(StationOnDisplay& station) {
    XDesktop& desktop = station.Desktop();
    ASSERT_NE(desktop.WaitForWindow(kBox), 0u) << "no message for the organiser";
    EXPECT_EQ(desktop.WaitForWindow(kLauncher, 0), 0u) << "the exam went on";
    desktop.Keys("Return");
    EXPECT_EQ(station.WaitForExit(), 0);
    EXPECT_TRUE(desktop.WaitUntilNoWindowManager());
  }

  static inline std::unique_ptr<XServer> server_;
};

}  // namespace kvizor::x11
