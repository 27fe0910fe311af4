// Larger print on a real X server: the shipped station started with
// kvizor.ini [Display] Scale on a 1280 x 1024 screen with Openbox shows
// every window of a session whole, each at its layout's size times the
// scale, so nothing is cut and nothing lies off the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "station_on_display.h"

namespace kvizor::x11 {
namespace {

struct Layout {
  const char* what;
  int width, height;  // client area at scale 1
};

constexpr Layout kLauncherLayout{"launcher", 447, 169};
constexpr Layout kLoginLayout{"login", 310, 183};
constexpr Layout kRegistrationLayout{"registration", 439, 207};
constexpr Layout kTestLayout{"test", 632, 397};
constexpr Layout kResultLayout{"result", 439, 277};

void ExpectWhole(XDesktop& desktop, WindowId window, const Layout& layout, double scale) {
  ASSERT_NE(window, 0u) << layout.what << " did not come";
  const Area client = desktop.ClientArea(window);
  EXPECT_NEAR(client.width, std::lround(layout.width * scale), 1) << layout.what;
  EXPECT_NEAR(client.height, std::lround(layout.height * scale), 1) << layout.what;
  const Area frame = desktop.FrameArea(window);
  const Area screen = desktop.ScreenArea();
  EXPECT_GE(frame.x, 0) << layout.what;
  EXPECT_GE(frame.y, 0) << layout.what;
  EXPECT_LE(frame.x + frame.width, screen.width) << layout.what;
  EXPECT_LE(frame.y + frame.height, screen.height) << layout.what;
}

class ScaledStation : public ::testing::TestWithParam<double> {};

TEST_P(ScaledStation, EveryWindowOfASessionComesWholeAtItsScale) {
  const double scale = GetParam();
  XServer server(XServer::WindowManager::kOpenbox, XServer::Reset::kNever, "1280x1024x24");
  ASSERT_TRUE(server.Running()) << "Xvfb with Openbox did not start";
  StationOnDisplay station(server, {}, Launch::kProgram, {}, scale);
  XDesktop& desktop = station.Desktop();

  ExpectWhole(desktop, station.Launcher(), kLauncherLayout, scale);
  ExpectWhole(desktop, station.PressStart(), kLoginLayout, scale);
  ExpectWhole(desktop, station.LogIn("001", "001"), kRegistrationLayout, scale);
  ExpectWhole(desktop, station.Register(), kTestLayout, scale);
  const WindowId result = station.TakeTest();
  ExpectWhole(desktop, result, kResultLayout, scale);
  EXPECT_NE(station.LeaveWithEscape(result, kLauncher), 0u) << "the launcher did not come back";
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledStation, ::testing::Values(1.25, 1.5, 2.0),
                         [](const auto& scale) {
                           return "x" + std::to_string(static_cast<int>(scale.param * 100));
                         });

}  // namespace
}  // namespace kvizor::x11
