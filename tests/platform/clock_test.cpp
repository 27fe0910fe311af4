#include "platform/clock.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <time.h>

#include <cstdlib>
#include <fstream>

#include "support/test_doubles.h"

namespace kvizor {
namespace {

std::uint32_t BootTimeMs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

bool TickFollowsBootTime() {
  const std::uint32_t before = BootTimeMs();
  const std::uint32_t tick = CurrentClock().TickCount();
  const std::uint32_t after = BootTimeMs();
  return TicksBetween(before, tick) <= TicksBetween(before, after);
}

TEST(TickCount, FollowsTheClockThatCountsSuspendedTime) {
  EXPECT_TRUE(TickFollowsBootTime());
}

// A machine that slept has its boot-time clock ahead of the monotonic one. A
// time namespace with a boot-time offset makes that difference without a
// suspend; its processes are the ones started after the offset is set.
TEST(TickCount, KeepsCountingThroughASuspend) {
  if (unshare(CLONE_NEWTIME) != 0) GTEST_SKIP() << "time namespaces are not available here";
  std::ofstream offsets("/proc/self/timens_offsets");
  offsets << "boottime 100000 0\n" << std::flush;
  if (!offsets) GTEST_SKIP() << "the boot-time offset cannot be set here";
  EXPECT_EXIT(std::exit(TickFollowsBootTime() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(NowStamp, WritesTheLocalTimeWithTheCallersDateSeparator) {
  testing::FakeClock clock;
  EXPECT_EQ(NowStamp('.'), "2005.03.14 09:05:07");
  clock.now = {2026, 12, 31, 23, 59, 0};
  EXPECT_EQ(NowStamp('-'), "2026-12-31 23:59:00");
}

}  // namespace
}  // namespace kvizor
