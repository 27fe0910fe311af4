/*
 * Supplies elapsed and local time through a replaceable clock. An installed override is borrowed,
 * not owned, and takes effect for callers of CurrentClock, while SystemClock bypasses it. Both
 * tick counts of the machine clock come from one source, so they differ just by the 32-bit cut:
 * 4294967301 ms reads as tick 5.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace kvizor {
namespace {

class MachineClock final : public Clock {
 public:
  // The boot-time clock keeps counting while the machine sleeps, so a
  // closed lid does not stop a time limit.
  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(BootMilliseconds()); }
  std::uint64_t BootMilliseconds() override {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  }
  LocalTime Now() override {
    const std::time_t seconds = std::time(nullptr);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // tm counts years from 1900 and months from 0, hence the two offsets.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
  }
};

Clock* g_override = nullptr;

}  // namespace

Clock& SystemClock() {
  static MachineClock real;
  return real;
}

Clock& CurrentClock() {
  return g_override ? *g_override : SystemClock();
}

void SetCurrentClock(Clock* clock) {
  g_override = clock;
}

std::string NowStamp(char date_separator) {
  // The time is read once, so all fields belong to the same moment even when a second or a day
  // turns over.
  const LocalTime t = CurrentClock().Now();
  char text[64];
  std::snprintf(text, sizeof text, "%.4d%c%.2d%c%.2d %.2d:%.2d:%.2d", t.year, date_separator,
                t.month, date_separator, t.day, t.hour, t.minute, t.second);
  return text;
}

}  // namespace kvizor
