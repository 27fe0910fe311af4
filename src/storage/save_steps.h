#pragma once
// Where a station's saves spend their time: each step's time and count
// since the last look, added by the window's thread and the share worker
// alike. The room benchmark reads it after every save; costs two atomic
// adds a step.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

namespace kvizor {

enum class SaveStep {
  kEncode,  // the record into its file's bytes
  kShadow,  // the crash-safe copy on the station's own disk
  kGuard,   // proving the guard or rewriting it on the share
  kShare,   // the crash-safe copy on the share
};
inline constexpr std::size_t kSaveSteps = 4;

struct StepTime {
  long long microseconds = 0;
  int count = 0;
};

class SaveSteps {
 public:
  void Add(SaveStep step, std::chrono::steady_clock::duration time);
  // Each step's time and count since the last Take, in SaveStep's order.
  std::array<StepTime, kSaveSteps> Take();

 private:
  struct Slot {
    std::atomic<long long> microseconds{0};
    std::atomic<int> count{0};
  };
  std::array<Slot, kSaveSteps> slots_;
};

// Adds the time from its making to its end to one step.
class TimedStep {
 public:
  TimedStep(SaveSteps& steps, SaveStep step)
      : steps_(steps), step_(step), start_(std::chrono::steady_clock::now()) {}
  ~TimedStep() { steps_.Add(step_, std::chrono::steady_clock::now() - start_); }
  TimedStep(const TimedStep&) = delete;
  TimedStep& operator=(const TimedStep&) = delete;

 private:
  SaveSteps& steps_;
  const SaveStep step_;
  const std::chrono::steady_clock::time_point start_;
};

}  // namespace kvizor
