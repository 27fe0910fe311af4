/*
 * Caps a test limit to 32-bit milliseconds for the expiry check and the clock label, both of which
 * read 0 as no limit.
 */
#include "testwindow/test_clock.h"

#include <cstdio>

#include "platform/cp1251.h"
#include "storage/extra_time.h"

namespace kvizor {

std::uint32_t LimitMs(std::int32_t minutes, std::int32_t extra_ms) {
  const std::int64_t ms = ExtendedLimitMs(minutes, extra_ms);
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(ms);
}

bool LimitExceeded(std::uint32_t limit_ms, std::uint32_t elapsed_ms) {
  return limit_ms > 0 && elapsed_ms > limit_ms;
}

std::string ClockText(std::uint32_t limit_ms, std::uint32_t elapsed_ms) {
  std::uint32_t shown = elapsed_ms;
  if (limit_ms != 0) shown = elapsed_ms > limit_ms ? 0 : limit_ms - elapsed_ms;
  // Partial seconds are dropped: 3723999 ms gives 3723 s and shows as 01:02:03.
  const std::uint32_t s = shown / 1000;
  char digits[32];
  std::snprintf(digits, sizeof digits, " %.2u:%.2u:%.2u", s / 3600, s % 3600 / 60, s % 60);
  return "Время"_cp + digits;
}

}  // namespace kvizor
