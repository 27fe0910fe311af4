#include "shell/exit_backoff.h"

#include <algorithm>

#include "platform/clock.h"

namespace kvizor {
namespace {

constexpr int kFreeTries = 3;
constexpr std::uint32_t kFirstWait = 30'000;
constexpr std::uint32_t kLongestWait = 600'000;

}  // namespace

bool ExitBackoff::Shut() const {
  return shut_for_ != 0 && TicksBetween(shut_at_, CurrentClock().TickCount()) < shut_for_;
}

void ExitBackoff::CountWrong() {
  ++wrong_in_a_row_;
  if (wrong_in_a_row_ < kFreeTries) return;
  // Past five doublings the wait is beyond the cap anyway; stopping there
  // keeps the shift in range however long someone keeps trying.
  const int doublings = std::min(wrong_in_a_row_ - kFreeTries, 5);
  shut_for_ = std::min(kFirstWait << doublings, kLongestWait);
  shut_at_ = CurrentClock().TickCount();
}

void ExitBackoff::Reset() {
  wrong_in_a_row_ = 0;
  shut_for_ = 0;
}

}  // namespace kvizor
