/*
 * Works out which task and variant stand at each position of a test, and checks a bank's counts
 * against what it holds. The plan is computed from the bank, host and user numbers without a
 * stored random state, so equal inputs give the same plan. Plan takes the order from TaskNumbers,
 * then settles variants in sequence through PickVariant or AdaptiveVariant and sums their points
 * with WorthOf.
 */
#include "testwindow/task_order.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/cp1251.h"
#include "platform/format_text.h"
#include "platform/mul_div.h"

namespace kvizor {
namespace {

// The order's generator: multiplier 509 and an odd increment walk all 1024
// ten-bit states before repeating.
std::uint32_t Step(std::uint32_t x, std::uint32_t increment) {
  return (x * 509u + increment) & 1023u;
}

// 32-bit wrapping arithmetic on signed values.
std::int32_t Wrap(std::uint32_t value) {
  return static_cast<std::int32_t>(value);
}

const TTask* TaskOf(const TBank& bank, std::int32_t number) {
  if (number < 1 || number > static_cast<std::int64_t>(bank.Tasks.size())) return nullptr;
  return bank.Tasks[number - 1].get();
}

// Number of variants that may be read: the task's count, within what it holds.
std::int32_t UsableVariants(const TTask& task) {
  // The cap keeps the size within int32; a negative Number gives 0.
  const auto held = static_cast<std::int32_t>(std::min<std::size_t>(task.Variants.size(), 1 << 30));
  return std::clamp(task.Number, 0, held);
}

// Points a variant adds to the running maximum.
std::uint32_t WorthOf(const TTask* task, std::int32_t variant) {
  if (task == nullptr) return 0;
  if (task->Weight == 1) return 1;
  if (task->Weight != 2 || variant < 1 || variant > UsableVariants(*task)) return 0;
  return 100u - static_cast<std::uint32_t>(task->Variants[variant - 1]->Param0);
}

}  // namespace

// PickVariant truncates a product of this value, so even a change in its last bits can alter the
// variant chosen.
long double ExtendedSine(long double x) {
#if defined(__i386__) || defined(__x86_64__)
  long double result;
  __asm__("fsin" : "=t"(result) : "0"(x));
  return result;
#else
  return std::sin(x);
#endif
}

// The band runs from successes/done to (successes + 1)/done in percent, and doubling keeps the
// midpoint in integers. For 4 successes of 5 it is 80, 90, 100.
SuccessBand BandOf(std::int32_t done, std::int32_t successes) {
  const auto k2 = static_cast<std::uint32_t>(successes) * 2u;
  const std::int32_t d2 = Wrap(static_cast<std::uint32_t>(done) * 2u);
  return SuccessBand{MulDiv(100, Wrap(k2), d2), MulDiv(100, Wrap(k2 + 1u), d2),
                     MulDiv(100, Wrap(k2 + 2u), d2)};
}

TaskOrder::TaskOrder(const TBank& bank, std::int32_t host, std::int32_t user)
    : bank_(bank), host_(host), user_(user) {}

// Participants fall into blocks of `divisor` that share a seed: with 30, users 1 to 30 give the
// quotient 0 and user 31 gives 1. Callers tell the members of a block apart by adding the user
// number.
std::uint32_t TaskOrder::Seed(std::uint32_t divisor) const {
  if (divisor == 0) divisor = 1;
  return (static_cast<std::uint32_t>(user_) - 1u) / divisor +
         static_cast<std::uint32_t>(bank_.Subject) * 1000000u +
         static_cast<std::uint32_t>(host_) * 1000u;
}

std::int32_t TaskOrder::FirstTaskIndex() const {
  if (bank_.Counter < 1) return 0;
  const auto n = static_cast<std::uint32_t>(bank_.Counter);
  const std::uint32_t seed = Seed(n);
  const std::uint32_t increment = 2u * seed + 1u;
  std::uint32_t x = seed;
  // States of n or more are skipped. The loop ends because the generator reaches all its states, 0
  // among them.
  do x = Step(x, increment);
  while (x >= n);
  return Wrap((static_cast<std::uint32_t>(user_) + x) % n);
}

// Adding (n - 1) * user takes the user number off again modulo n, as long as the sum fits 32 bits.
// With n = 10, user 3 and previous 5, (27 + 5) % 10 = 2, and 3 + 2 is 5 again.
std::int32_t TaskOrder::NextTaskIndex(std::int32_t previous) const {
  if (bank_.Counter < 1) return 0;
  const auto n = static_cast<std::uint32_t>(bank_.Counter);
  const std::uint32_t increment = 2u * Seed(n) + 1u;
  // Undo the rotation by the participant number: the generator value behind
  // `previous`.
  std::uint32_t x =
      ((n - 1u) * static_cast<std::uint32_t>(user_) + static_cast<std::uint32_t>(previous)) % n;
  do x = Step(x, increment);
  while (x >= n);
  return Wrap((static_cast<std::uint32_t>(user_) + x) % n);
}

std::vector<std::int32_t> TaskOrder::TaskNumbers() const {
  std::vector<std::int32_t> numbers;
  if (bank_.Counter < 1) return numbers;
  numbers.reserve(bank_.Counter);
  std::int32_t index = 0;
  for (std::int32_t k = 1; k <= bank_.Counter; ++k) {
    if (bank_.Exchange == 0) {
      index = k - 1;
    } else {
      index = k == 1 ? FirstTaskIndex() : NextTaskIndex(index);
    }
    numbers.push_back(index + 1);
  }
  return numbers;
}

std::int32_t TaskOrder::PickVariant(std::int32_t count, std::int32_t e) const {
  if (count < 1) return 0;
  const auto n = static_cast<std::uint32_t>(count);
  const std::uint32_t u = Seed(n) + static_cast<std::uint32_t>(e);
  const long double product = std::fabs(ExtendedSine(static_cast<long double>(u))) * count;
  const auto w = static_cast<std::uint32_t>(product);
  return Wrap((static_cast<std::uint32_t>(user_) + w) % n);
}

// Returns a 0-based variant or -1. Worths are stretched to 0..100 and the pick is made among those
// inside the band or, when there are none, among those nearest its middle. Worths 20, 50, 80
// become 0, 50, 100; the band 60, 70, 80 holds none, so 50 wins at distance 20.
std::int32_t TaskOrder::AdaptiveVariant(std::int32_t task_number, std::int32_t done,
                                        std::int32_t successes) const {
  const TTask* task = TaskOf(bank_, task_number);
  if (task == nullptr) return -1;
  const std::int32_t count = UsableVariants(*task);
  if (count < 1) return -1;

  const auto [lo, mid, hi] = BandOf(done, successes);

  std::vector<std::int32_t> worth(count);
  std::int32_t min_e = 100;
  std::int32_t max_e = 0;
  for (std::int32_t v = 0; v < count; ++v) {
    worth[v] = Wrap(100u - static_cast<std::uint32_t>(task->Variants[v]->Param0));
    min_e = std::min(min_e, worth[v]);
    max_e = std::max(max_e, worth[v]);
  }
  // Equal worths would leave a range of 0 to divide by.
  if (min_e == max_e) return PickVariant(task->Number, task_number);

  const std::int32_t range = Wrap(static_cast<std::uint32_t>(max_e) - min_e);
  std::vector<std::int64_t> scaled(count);
  std::int32_t in_range = 0;
  std::int64_t best = 100;
  std::int32_t near_count = 0;
  for (std::int32_t v = 0; v < count; ++v) {
    scaled[v] = MulDiv(100, Wrap(static_cast<std::uint32_t>(worth[v]) - min_e), range);
    if (lo <= scaled[v] && scaled[v] <= hi) ++in_range;
    const std::int64_t distance = std::llabs(scaled[v] - mid);
    // Tested before the smaller case; the other way round a new best would be counted twice.
    if (distance == best) ++near_count;
    if (distance < best) {
      best = distance;
      near_count = 1;
    }
  }

  const bool by_band = in_range > 0;
  // Made 1-based to count down over the matches; the test below must agree with the counting
  // above.
  std::int32_t wanted = PickVariant(by_band ? in_range : near_count, task_number) + 1;
  for (std::int32_t v = 0; v < count; ++v) {
    const bool fits =
        by_band ? lo <= scaled[v] && scaled[v] <= hi : std::llabs(scaled[v] - mid) == best;
    if (fits && --wanted == 0) return v;
  }
  return -1;  // no variant near enough to the band
}

// Walks the whole test even for one position, because a variant can depend on the one before and
// MaxB is the total over all rows.
PlanRow TaskOrder::Plan(std::int32_t position, std::vector<PlanRow>* rows) const {
  PlanRow chosen;
  std::int32_t previous = 0;
  std::uint32_t running = 0;
  const std::vector<std::int32_t> tasks = TaskNumbers();
  if (rows != nullptr) rows->reserve(tasks.size());
  for (std::int32_t k = 1; k <= static_cast<std::int32_t>(tasks.size()); ++k) {
    const std::int32_t t = tasks[k - 1];
    const TTask* task = TaskOf(bank_, t);
    const std::int32_t count = task != nullptr ? task->Number : 0;
    const std::int32_t choice = task != nullptr ? task->Choice : kChoicePseudoRandom;
    std::int32_t variant = previous;
    // previous starts at 0, so the first task has nothing to copy. A previous variant 4 is
    // likewise unusable in a task with 3.
    if (choice == kChoicePseudoRandom ||
        (choice == kChoiceSameAsPrevious && (previous < 1 || previous > count))) {
      variant = PickVariant(count, t) + 1;
    } else if (choice == kChoiceAdaptive) {
      // A result of -1 becomes variant 0, which makes a following same-as-previous task pick for
      // itself.
      variant = AdaptiveVariant(t, k, k - 1) + 1;  // every earlier answer correct
    }
    running += WorthOf(task, variant);
    const PlanRow row{t, variant, Wrap(running), 0};
    if (k == position) chosen = row;
    if (rows != nullptr) rows->push_back(row);
    previous = variant;
  }
  chosen.MaxB = Wrap(running);
  if (rows != nullptr) {
    for (PlanRow& row : *rows) row.MaxB = chosen.MaxB;
  }
  return chosen;
}

PlanRow TaskOrder::PlanPosition(std::int32_t position) const {
  return Plan(position, nullptr);
}

std::vector<PlanRow> TaskOrder::PlanAll() const {
  std::vector<PlanRow> rows;
  // Positions count from 1, so 0 selects no row.
  Plan(0, &rows);
  return rows;
}

std::vector<PlanRow> PlanTest(const TBank& bank, std::int32_t host, std::int32_t user) {
  return TaskOrder(bank, host, user).PlanAll();
}

// An empty result means the counts agree; otherwise the first mismatch found is described.
std::string BankServiceProblem(const TBank& bank) {
  std::string detail;
  const auto held = static_cast<std::int64_t>(bank.Tasks.size());
  if (bank.Counter > kMaxBankTasks) {
    detail =
        FormatText("Заданий в банке %d, а допустимо не более %d."_cp, bank.Counter, kMaxBankTasks);
  } else if (bank.Counter != held) {
    detail = FormatText("Заданий в банке %d, а прочитано %lld."_cp, bank.Counter,
                        static_cast<long long>(held));
  } else {
    // Reached only when Counter equals the number of tasks held, which keeps the index in range.
    for (std::int32_t t = 1; t <= bank.Counter && detail.empty(); ++t) {
      const TTask& task = *bank.Tasks[t - 1];
      const auto variants = static_cast<std::int64_t>(task.Variants.size());
      if (task.Number < 1 || variants < 1) {
        detail = FormatText("У задания %d нет вариантов."_cp, t);
      } else if (task.Number != variants) {
        detail = FormatText("У задания %d вариантов %d, а прочитано %lld."_cp, t, task.Number,
                            static_cast<long long>(variants));
      }
    }
  }
  return detail.empty() ? detail : "Банк заданий повреждён"_cp + "\n" + detail;
}

}  // namespace kvizor
