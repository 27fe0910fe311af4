#pragma once
// The test clock: elapsed test time in milliseconds of the wrapping 32-bit
// tick, shown counting down to a limit or up without one.
#include <cstdint>
#include <string>

namespace kvizor {

// The time limit in milliseconds for a limit in minutes (0 = none) and the
// participant's extra time; limits beyond the 32-bit range are held at its
// top.
std::uint32_t LimitMs(std::int32_t minutes, std::int32_t extra_ms = 0);

// True once `elapsed` is strictly beyond a nonzero limit.
bool LimitExceeded(std::uint32_t limit_ms, std::uint32_t elapsed_ms);

// "Время 01:02:03" (CP1251): the time left with a limit (never below zero),
// the elapsed time without one.
std::string ClockText(std::uint32_t limit_ms, std::uint32_t elapsed_ms);

}  // namespace kvizor
