/*
 * Checks how elapsed milliseconds become the clock line and when a time limit is exceeded, with a
 * limit of 0 standing for none.
 */
#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "testwindow/test_clock.h"

namespace kvizor {
namespace {

struct ClockCase {
  std::uint32_t limit;
  std::uint32_t elapsed;
  const char* text;
};

// Seconds are cut, not rounded: 60000 - 1 leaves 59999 ms and shows 59. Beyond the limit the
// remainder stays at 0 instead of wrapping.
TEST(ClockText, CountsDownWithALimitAndUpWithout) {
  const ClockCase cases[] = {
      {0, 0, "Время 00:00:00"},
      {0, 999, "Время 00:00:00"},
      {0, 3723000, "Время 01:02:03"},
      {0, 360000000, "Время 100:00:00"},
      {60000, 0, "Время 00:01:00"},
      {60000, 1, "Время 00:00:59"},
      {60000, 60000, "Время 00:00:00"},
      {60000, 60001, "Время 00:00:00"},
      {600000, 0xFFFFFFFFu, "Время 00:00:00"},
  };
  for (const ClockCase& c : cases)
    EXPECT_EQ(Utf8FromCp1251(ClockText(c.limit, c.elapsed)), c.text) << c.limit << " " << c.elapsed;
}

TEST(ClockLimit, EndsOnlyStrictlyBeyondANonzeroLimit) {
  EXPECT_EQ(LimitMs(0), 0u);
  EXPECT_EQ(LimitMs(-5), 0u);
  // Minutes become milliseconds: 45 * 60000 = 2700000.
  EXPECT_EQ(LimitMs(45), 2700000u);
  EXPECT_EQ(LimitMs(100000), 0xFFFFFFFFu);  // beyond 32 bits: held at the top
  EXPECT_FALSE(LimitExceeded(0, 0xFFFFFFFFu));
  EXPECT_FALSE(LimitExceeded(60000, 60000));
  EXPECT_TRUE(LimitExceeded(60000, 60001));
}

}  // namespace
}  // namespace kvizor
