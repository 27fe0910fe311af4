#pragma once
// The examinee's task order and the variant of every task: a pure function of
// the bank, the station number and the participant number (and, for adaptive
// tasks, of the examinee's successes). Nothing is cached between calls, so a
// resumed session sees the same order and variants.
#include <cstdint>
#include <string>
#include <vector>

#include "storage/bank.h"

namespace kvizor {

// What the test presents at one position: task and variant numbers (from 1),
// the maximum points reachable at positions 1..position and in the whole test.
struct PlanRow {
  std::int32_t Task = 0;
  std::int32_t Ques = 0;
  std::int32_t TopB = 0;
  std::int32_t MaxB = 0;
};

// The percentage band of an examinee with `successes` correct answers out of
// `done`: successes/done .. (successes+1)/done and its middle, each rounded.
struct SuccessBand {
  std::int32_t lo = 0;
  std::int32_t mid = 0;
  std::int32_t hi = 0;
};
SuccessBand BandOf(std::int32_t done, std::int32_t successes);

class TaskOrder {
 public:
  // Keeps a reference to `bank`; host and user are the station and
  // participant numbers.
  TaskOrder(const TBank& bank, std::int32_t host, std::int32_t user);

  // (user - 1) div divisor + Subject * 1000000 + host * 1000, unsigned and
  // wrapping on 32 bits. A divisor of 0 is taken as 1.
  std::uint32_t Seed(std::uint32_t divisor) const;

  // 0-based task index of position 1 of the shuffled order (0 for an empty
  // bank).
  std::int32_t FirstTaskIndex() const;
  // 0-based task index of the position after the one holding `previous`.
  std::int32_t NextTaskIndex(std::int32_t previous) const;
  // Task number (from 1) of every position, shuffled or not as the bank asks.
  std::vector<std::int32_t> TaskNumbers() const;

  // A 0-based index in 0..count-1, pseudo-random but fixed by the bank's
  // subject, host, user, count and e. 0 when count < 1.
  std::int32_t PickVariant(std::int32_t count, std::int32_t e) const;

  // 0-based variant of task `task` (from 1) for an examinee with `successes`
  // correct answers out of `done`: a variant whose worth, scaled over the
  // task's variants, lies in the band of successes/done .. (successes+1)/done,
  // else the one nearest the band's middle. -1 when the task has no variant to
  // offer (missing task or no variants).
  std::int32_t AdaptiveVariant(std::int32_t task, std::int32_t done, std::int32_t successes) const;

  // The plan of `position` (1..Counter). Adaptive tasks are planned as if
  // every earlier answer were correct. Task and variant numbers are not
  // checked against the bank here; a position outside 1..Counter gives task
  // and variant 0 and TopB 0, with MaxB still the whole test's maximum.
  PlanRow PlanPosition(std::int32_t position) const;
  // The plan of every position 1..Counter in order (one pass).
  std::vector<PlanRow> PlanAll() const;

 private:
  // One pass over all positions: the row of `position`, and every row into
  // `rows` when given.
  PlanRow Plan(std::int32_t position, std::vector<PlanRow>* rows) const;

  const TBank& bank_;
  std::int32_t host_;
  std::int32_t user_;
};

// The whole plan of the test for one station and participant: for every
// position its task, variant, TopB and MaxB. Adaptive tasks are planned as if
// the examinee answered every earlier task correctly, so their variants are
// those of the top band and MaxB is the maximum of that path.
std::vector<PlanRow> PlanTest(const TBank& bank, std::int32_t host, std::int32_t user);

// Why the order cannot serve this bank, or empty when it can: more than
// kMaxBankTasks tasks, a task count that disagrees with the tasks read, or
// a task without variants (or with fewer than it claims). The text is CP1251,
// "Банк заданий повреждён" and the reason on a second line, ready for
// RaiseError.
std::string BankServiceProblem(const TBank& bank);

// The sine of x in extended precision; on x86 the x87 FSIN itself, so that
// every variant pick is reproducible bit for bit.
long double ExtendedSine(long double x);

}  // namespace kvizor
