/*
 * Sums time and count per save step in atomics that Take empties.
 */
#include "storage/save_steps.h"

namespace kvizor {

void SaveSteps::Add(SaveStep step, std::chrono::steady_clock::duration time) {
  Slot& slot = slots_[static_cast<std::size_t>(step)];
  slot.microseconds += std::chrono::duration_cast<std::chrono::microseconds>(time).count();
  ++slot.count;
}

std::array<StepTime, kSaveSteps> SaveSteps::Take() {
  std::array<StepTime, kSaveSteps> taken;
  for (std::size_t n = 0; n < kSaveSteps; ++n) {
    // exchange reads and zeroes at once, so a concurrent Add lands in this Take or the next.
    taken[n].microseconds = slots_[n].microseconds.exchange(0);
    taken[n].count = slots_[n].count.exchange(0);
  }
  return taken;
}

}  // namespace kvizor
