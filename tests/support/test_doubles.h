#pragma once
// Test doubles for the platform services and the message box. Each puts
// itself in force on construction and steps back on destruction.
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/beeper.h"
#include "platform/boxes.h"
#include "platform/clock.h"

namespace kvizor::testing {

// Counts the error signals.
class CountingBeeper final : public Beeper {
 public:
  CountingBeeper() { SetCurrentBeeper(this); }
  ~CountingBeeper() override { SetCurrentBeeper(nullptr); }
  void Beep() override { ++count; }
  int count = 0;
};

// A clock moved by hand: the tick is the low 32 bits of the time since the
// machine started, and the local time is set apart.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint64_t since_boot = 0) : since_boot_(since_boot) {
    SetCurrentClock(this);
  }
  ~FakeClock() override { SetCurrentClock(nullptr); }
  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(since_boot_); }
  std::uint64_t BootMilliseconds() override { return since_boot_; }
  LocalTime Now() override { return now; }
  void Advance(std::uint32_t ms) { since_boot_ += ms; }
  // Set back, it stands for a machine that started again.
  void SetTick(std::uint32_t tick) { since_boot_ = tick; }
  LocalTime now{2005, 3, 14, 9, 5, 7};

 private:
  // The station's share worker reads the time from its own thread.
  std::atomic<std::uint64_t> since_boot_;
};

// Answers boxes from a queue (default: Да for every box) and records them.
class ScriptedBoxes final : public BoxPresenter {
 public:
  struct Shown {
    std::string text;  // CP1251
    int kind;
  };
  ScriptedBoxes() { SetBoxPresenter(this); }
  ~ScriptedBoxes() override { SetBoxPresenter(nullptr); }
  int Present(const std::string& text_cp1251, int kind) override;
  // Queues the answers of the next boxes, in order.
  void Answer(std::initializer_list<int> results) { answers.insert(answers.end(), results); }
  // The texts shown, converted to UTF-8 for readable assertions.
  std::vector<std::string> TextsUtf8() const;

  std::deque<int> answers;
  std::vector<Shown> shown;
};

}  // namespace kvizor::testing
