#pragma once
// The clock of the station: a 32-bit millisecond tick that wraps after about
// 49.7 days (differences are taken modulo 2^32), the same time since the
// machine started without the wrap, and the local date and time.
#include <cstdint>
#include <string>

namespace kvizor {

inline constexpr std::int64_t kMinuteMs = 60000;

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32.
  virtual std::uint32_t TickCount() = 0;
  // Milliseconds since the machine started, sleep included: the same count
  // for every process, never set back while the machine runs.
  virtual std::uint64_t BootMilliseconds() = 0;
  virtual LocalTime Now() = 0;
};

// The clock in force; the real one unless a test put its own in place.
Clock& CurrentClock();
// The machine's own clock, whatever a test put in force: for what outlives
// a test's clock, such as the station's worker thread.
Clock& SystemClock();
// Puts a clock in force for tests; nullptr brings back the real one.
void SetCurrentClock(Clock* clock);

// "YYYY<sep>MM<sep>DD hh:mm:ss" of the current clock's local time: records
// write it with '.', the session guard with '-'.
std::string NowStamp(char date_separator);

// Milliseconds from `earlier` to `later`, correct across one wrap of the tick.
inline std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later) {
  return later - earlier;
}

}  // namespace kvizor
