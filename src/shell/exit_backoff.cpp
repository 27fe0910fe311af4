#include "shell/exit_backoff.h"

#include <algorithm>

#include "platform/clock.h"

namespace kvizor {
namespace {

constexpr int kFreeTries = 3;
constexpr std::uint32_t kFirstWait = 30'000;
constexpr std::uint32_t kLongestWait = 600'000;
// Past five doublings the wait is beyond the longest anyway: counting no
// further keeps the count and the shift in range however long someone keeps
// trying.
constexpr int kMostWrong = kFreeTries + 5;

std::uint64_t Now() {
  return CurrentClock().BootMilliseconds();
}

}  // namespace

ExitBackoff::ExitBackoff(std::string store) : store_(std::move(store)) {
  if (store_.empty()) return;
  const LoadResult loaded = LoadExitBrake(store_, brake_);
  if (loaded == LoadResult::kMissing) return;
  if (loaded != LoadResult::kLoaded) {
    brake_ = {kFreeTries, Now(), kFirstWait};
    Keep();
    return;
  }
  brake_.wrong_in_a_row = std::min(brake_.wrong_in_a_row, kMostWrong);
  brake_.shut_for = std::min(brake_.shut_for, kLongestWait);
  // A start later than now was in an earlier run of the machine: the wait
  // counts from this run's start.
  if (brake_.shut_at > Now()) {
    brake_.shut_at = 0;
    Keep();
  }
}

bool ExitBackoff::Shut() const {
  return brake_.shut_for != 0 && Now() - brake_.shut_at < brake_.shut_for;
}

void ExitBackoff::CountWrong() {
  brake_.wrong_in_a_row = std::min(brake_.wrong_in_a_row + 1, kMostWrong);
  if (brake_.wrong_in_a_row >= kFreeTries) {
    brake_.shut_for = std::min(kFirstWait << (brake_.wrong_in_a_row - kFreeTries), kLongestWait);
    brake_.shut_at = Now();
  }
  Keep();
}

void ExitBackoff::Reset() {
  brake_ = {};
  Keep();
}

void ExitBackoff::Keep() const {
  if (!store_.empty()) SaveExitBrake(store_, brake_);
}

}  // namespace kvizor
