/*
 * Checks how a test session is planned: rounding division, the seed, the shuffled task order, the
 * choice of variants, the point totals and the refusal of damaged banks. A bank built in memory
 * goes with a host and a user into a TaskOrder, whose PlanPosition answers for one position and is
 * compared with PlanTest for the whole plan. Task numbers, positions and Ques count from one,
 * while PickVariant, AdaptiveVariant and the task indexes count from zero, so expectations add one
 * where they cross. Some orders are pinned as fixed numbers, so a change in the arithmetic that
 * gives those sessions another order fails here.
 */
#include "testwindow/task_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "bank_builder.h"
#include "platform/cp1251.h"
#include "platform/mul_div.h"

namespace kvizor {
namespace {

using testing::MakeBank;
using testing::MakeUniformBank;
using testing::TaskSpec;
using testing::VariantSpec;

// A zero divisor and an overflow both give -1, which is also a valid quotient, as for -1 * 1 / 1,
// so a caller cannot recognise a failure by the value alone.
TEST(MulDivTest, RoundsHalvesAwayFromZeroInSixtyFourBits) {
  struct Case {
    std::int32_t a, b, c, expected;
  } cases[] = {
      {100, 3, 4, 75},
      {100, 7, 8, 88},  // 87.5 rounds up
      {100, 1, 8, 13},
      {100, -1, 8, -13},  // -12.5 rounds away from zero
      {-100, 7, 8, -88},
      {100, 7, -8, -88},
      {-100, 7, -8, 88},
      {100, 1, 3, 33},
      {100, 2, 3, 67},
      {0, 5, 7, 0},
      {100000, 100000, 100000, 100000},  // the product needs 64 bits
      {2147483647, 2, 2, 2147483647},
      {5, 5, 0, -1},
      {2147483647, 2, 1, -1},  // the quotient does not fit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
  }
}

// The expected values follow subject * 1000000 + host * 1000 + (user - 1) / divisor, with the
// integer division applied to the user part alone. For subject 1, host 1, user 7 and divisor 3
// that is 1000000 + 1000 + 6 / 3 = 1001002.
TEST(SeedTest, CombinesUserSubjectAndHostOnThirtyTwoBits) {
  struct Case {
    std::int32_t subject, host, user;
    std::uint32_t divisor, expected;
  } cases[] = {
      {1, 1, 1, 10, 1001000u},     {1, 1, 7, 3, 1001002u},
      {12, 5, 7, 40, 12005000u},   {1, 1, 1, 0, 1001000u},  // divisor 0 taken as 1
      {5000, 0, 1, 1, 705032704u},                          // 5e9 wraps modulo 2^32
      {0, 0, 0, 1, 4294967295u},                            // user 0: (0 - 1) is unsigned
      {0, 0, 0, 1000, 4294967u},
  };
  for (const Case& c : cases) {
    // The subject reaches the seed through the bank, so each case builds its own; one task with
    // one variant is enough.
    auto bank = MakeUniformBank(c.subject, 1, 1, 1);
    EXPECT_EQ(TaskOrder(*bank, c.host, c.user).Seed(c.divisor), c.expected)
        << c.subject << "/" << c.host << "/" << c.user << " div " << c.divisor;
  }
}

TEST(TaskOrderTest, ShuffledOrdersOfKnownSessions) {
  struct Case {
    std::int32_t subject, host, user, count;
    std::vector<std::int32_t> begins;
  } cases[] = {
      {1, 1, 1, 10, {4, 3, 6, 2, 9, 8, 1, 10, 7, 5}},
      {12, 5, 7, 40, {14, 28, 32, 20, 33}},
  };
  for (const Case& c : cases) {
    auto bank = MakeUniformBank(c.subject, 1, c.count, 1);
    const std::vector<std::int32_t> order = TaskOrder(*bank, c.host, c.user).TaskNumbers();
    // Stops the test before std::equal, which reads as many elements from order as begins holds
    // and would run past the end of a shorter one. For the bank of 40 tasks begins pins the first
    // five.
    ASSERT_EQ(order.size(), static_cast<std::size_t>(c.count));
    EXPECT_TRUE(std::equal(c.begins.begin(), c.begins.end(), order.begin()))
        << "subject " << c.subject << ", host " << c.host << ", user " << c.user;
  }
}

// This session's order starts with tasks 4, 3 and 6, as pinned above, which are the zero-based
// indexes 3, 2 and 5. NextTaskIndex takes the index of the current task, not its position.
TEST(TaskOrderTest, FirstAndNextIndexAgreeWithTheWholeOrder) {
  auto bank = MakeUniformBank(1, 1, 10, 1);
  const TaskOrder order(*bank, 1, 1);
  EXPECT_EQ(order.FirstTaskIndex(), 3);
  EXPECT_EQ(order.NextTaskIndex(3), 2);
  EXPECT_EQ(order.NextTaskIndex(2), 5);
}

TEST(TaskOrderTest, EveryShuffledOrderHoldsEveryTaskOnce) {
  struct Case {
    std::int32_t subject, host, user, count;
  } cases[] = {
      {1, 1, 1, 1},    {1, 1, 1, 2},       {7, 999, 999, 37},  {12, 5, 7, 300},
      {0, 0, 1, 1000}, {99, 3, 512, 1023}, {3, 17, 400, 1024}, {-4, 2, 2, 64},
  };
  for (const Case& c : cases) {
    auto bank = MakeUniformBank(c.subject, 1, c.count, 1);
    std::vector<std::int32_t> order = TaskOrder(*bank, c.host, c.user).TaskNumbers();
    // Sorting gives exactly 1 to count when no task is repeated or left out, so one comparison
    // detects both. The counts reach 1024, the largest bank that BankServiceProblem accepts.
    std::sort(order.begin(), order.end());
    std::vector<std::int32_t> all(c.count);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(order, all) << "subject " << c.subject << ", host " << c.host << ", user " << c.user
                          << ", " << c.count << " tasks";
  }
}

TEST(TaskOrderTest, ParticipantsOfOneStationGetDifferentOrders) {
  auto bank = MakeUniformBank(3, 1, 30, 1);
  EXPECT_NE(TaskOrder(*bank, 4, 1).TaskNumbers(), TaskOrder(*bank, 4, 2).TaskNumbers());
  EXPECT_NE(TaskOrder(*bank, 4, 1).TaskNumbers(), TaskOrder(*bank, 5, 1).TaskNumbers());
  // Two separate objects with equal inputs must agree: the order depends on the bank, host and
  // user and not on state left by an earlier call.
  EXPECT_EQ(TaskOrder(*bank, 4, 1).TaskNumbers(), TaskOrder(*bank, 4, 1).TaskNumbers());
}

TEST(TaskOrderTest, WithoutShufflingPositionKHoldsTaskK) {
  // The second argument 0 switches shuffling off, so the order is plainly 1 to 12 in spite of host
  // 9 and user 42.
  auto bank = MakeUniformBank(1, 0, 12, 3);
  std::vector<std::int32_t> expected(12);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(TaskOrder(*bank, 9, 42).TaskNumbers(), expected);
}

TEST(PickVariantTest, FixedPseudoRandomPick) {
  auto bank = MakeUniformBank(1, 1, 10, 3);
  const TaskOrder order(*bank, 1, 1);
  // The sine's argument is 1 * 1000000 + 1 * 1000 + 5 from subject, host and the task number
  // passed here. The sum 1 + 1 = 2 is still below the count of 3.
  EXPECT_EQ(order.PickVariant(3, 5), 2);
  // |sin(1001005)| * 3 is about 1.856: truncated 1, plus the participant 1.
  EXPECT_NEAR(std::fabs(ExtendedSine(1001005.0L)) * 3, 1.856L, 0.001L);
  EXPECT_EQ(order.PickVariant(1, 5), 0);
  EXPECT_EQ(order.PickVariant(0, 5), 0);  // no variants: no division by zero
  EXPECT_EQ(order.PickVariant(-3, 5), 0);
}

// Each count receives 200 users times 5 tasks, or 1000 picks. Even with 17 variants an even spread
// gives about 59 picks each, so a variant that is never picked points to a skewed formula rather
// than to chance.
TEST(PickVariantTest, StaysInRangeAndCoversTheVariants) {
  auto bank = MakeUniformBank(7, 1, 10, 3);
  for (std::int32_t count : {2, 3, 5, 17}) {
    std::vector<int> seen(count, 0);
    for (std::int32_t user = 1; user <= 200; ++user) {
      for (std::int32_t e = 1; e <= 5; ++e) {
        const std::int32_t pick = TaskOrder(*bank, 11, user).PickVariant(count, e);
        // These checks are fatal because pick is then used as an index into seen, where a value
        // out of range would write outside the vector.
        ASSERT_GE(pick, 0);
        ASSERT_LT(pick, count);
        ++seen[pick];
      }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n > 0; }))
        << count << " variants";
  }
}

TEST(ExtendedSineTest, AgreesWithTheLibrarySineWhereBothAreExact) {
  for (long double x : {0.0L, 0.5L, 1.0L, -2.0L, 3.0L, 100.0L}) {
    // EXPECT_NEAR compares doubles, and 1e-17 is below their spacing at the nonzero results here,
    // so both sines must round to the same double.
    EXPECT_NEAR(ExtendedSine(x), std::sin(x), 1e-17L) << static_cast<double>(x);
  }
}

// In percent, the band runs from successes / done to (successes + 1) / done, with the middle at (2
// * successes + 1) / (2 * done). For 1 success in 3 that gives 33.3, 50 and 66.7, each rounded on
// its own to 33, 50 and 67.
TEST(BandTest, PercentageBandOfSuccesses) {
  struct Case {
    std::int32_t done, successes, lo, mid, hi;
  } cases[] = {
      {4, 3, 75, 88, 100},  // 87.5 rounds away from zero
      {4, 1, 25, 38, 50},   {4, 0, 0, 13, 25},  {3, 1, 33, 50, 67}, {1, 0, 0, 50, 100},
      {10, 9, 90, 95, 100}, {0, 0, -1, -1, -1},  // nothing done yet: the zero divisor gives -1
  };
  for (const Case& c : cases) {
    const SuccessBand band = BandOf(c.done, c.successes);
    EXPECT_EQ(band.lo, c.lo) << c.successes << "/" << c.done;
    EXPECT_EQ(band.mid, c.mid) << c.successes << "/" << c.done;
    EXPECT_EQ(band.hi, c.hi) << c.successes << "/" << c.done;
  }
}

// A bank whose task 1 is adaptive with variants of the given worths (100 -
// Param0).
std::unique_ptr<TBank> AdaptiveBank(const std::vector<std::int32_t>& worths) {
  TaskSpec task{2, 2, {}};
  // Variants keep the order of worths, so an index returned by AdaptiveVariant is also an index
  // into that list. A worth above 100 needs a negative Param0: 150 is stored as -50.
  for (std::int32_t worth : worths) task.variants.push_back(VariantSpec{100 - worth, "1"});
  return MakeBank(1, 0, {task});
}

// Worths are compared with the band after scaling, with the lowest at 0 and the highest at 100. In
// the fourth case 40, 60 and 45 become 0, 100 and 25; one success in 2 gives the band 50..100,
// which leaves index 1. When the band holds no variant, as in the third case, the distance to the
// middle decides.
TEST(AdaptiveVariantTest, ChoosesByTheBandOrTheNearestToItsMiddle) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> worths;
    std::int32_t done, successes, expected;
  } cases[] = {
      {"only the top worth lies in 75..100", {0, 74, 100}, 4, 3, 2},
      {"lowest worth for no successes", {100, 0, 60}, 4, 0, 1},
      {"none in 25..50: 75 is 37 from the middle 38, 0 is 38", {0, 75, 100}, 4, 1, 1},
      {"45 of 40..60 scales to 25, below the band 50..100", {40, 60, 45}, 2, 1, 1},
      {"all worths below zero", {-100, -30}, 4, 3, 1},
      {"one variant", {70}, 5, 0, 0},
      {"one variant worth more than 100", {150}, 5, 4, 0},
  };
  for (const Case& c : cases) {
    auto bank = AdaptiveBank(c.worths);
    EXPECT_EQ(TaskOrder(*bank, 3, 4).AdaptiveVariant(1, c.done, c.successes), c.expected) << c.what;
  }
}

TEST(AdaptiveVariantTest, EqualsAmongTheBandArePickedPseudoRandomly) {
  auto bank = AdaptiveBank({0, 75, 100, 80});  // 75, 100 and 80 lie in 75..100
  const std::int32_t in_band[] = {1, 2, 3};
  for (std::int32_t user = 1; user <= 20; ++user) {
    const TaskOrder order(*bank, 2, user);
    // PickVariant chooses a slot among the three matches, not a variant of the task, so in_band
    // translates it: slot 0 means index 1, the variant worth 75. The worths already span 0 to 100,
    // so scaling leaves them unchanged.
    EXPECT_EQ(order.AdaptiveVariant(1, 4, 3), in_band[order.PickVariant(3, 1)]) << user;
  }
}

// The highest and lowest worths coincide, so there is no span to scale by. The result must then
// equal a pick among the five variants of task 1.
TEST(AdaptiveVariantTest, EqualWorthsFallBackToThePlainPick) {
  auto bank = AdaptiveBank({70, 70, 70, 70, 70});
  for (std::int32_t user = 1; user <= 10; ++user) {
    const TaskOrder order(*bank, 8, user);
    EXPECT_EQ(order.AdaptiveVariant(1, 4, 2), order.PickVariant(5, 1)) << user;
  }
}

// Valid variant indexes start at 0, so -1 cannot be mistaken for one. Task numbers 0 and 2 lie
// just outside the bank's single task.
TEST(AdaptiveVariantTest, NothingToOfferGivesMinusOne) {
  auto bank = MakeBank(1, 0, {TaskSpec{2, 2, {}}});
  const TaskOrder order(*bank, 1, 1);
  EXPECT_EQ(order.AdaptiveVariant(1, 3, 1), -1);  // no variants
  EXPECT_EQ(order.AdaptiveVariant(2, 3, 1), -1);  // no such task
  EXPECT_EQ(order.AdaptiveVariant(0, 3, 1), -1);
}

TEST(PlanPositionTest, VariantRulesAlongTheOrder) {
  // Unshuffled: task k at position k.
  auto bank = MakeBank(4, 0,
                       {
                           TaskSpec{0, 1, std::vector<VariantSpec>(5, {0, "1"})},  // pick
                           TaskSpec{1, 1, std::vector<VariantSpec>(9, {0, "1"})},  // same
                           TaskSpec{7, 1, std::vector<VariantSpec>(9, {0, "1"})},  // unchanged
                           TaskSpec{1, 1, std::vector<VariantSpec>(1, {0, "1"})},  // fallback
                       });
  const TaskOrder order(*bank, 6, 9);
  const std::int32_t first = order.PickVariant(5, 1) + 1;
  // If first were 1, task 4 would show 1 whether it repeated the previous variant or fell back,
  // and its check would prove nothing.
  ASSERT_GT(first, 1) << "the fallback case needs a first variant above 1";
  EXPECT_EQ(order.PlanPosition(1).Ques, first);
  // Choice 1 repeats the variant of the position before, and choice 7 does the same, so the pick
  // made for task 1 is carried through tasks 2 and 3.
  EXPECT_EQ(order.PlanPosition(2).Ques, first);
  EXPECT_EQ(order.PlanPosition(3).Ques, first);
  EXPECT_EQ(order.PlanPosition(4).Ques, 1);  // previous exceeds its one variant
  for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(order.PlanPosition(k).Task, k);
}

// In a shuffled bank a task that repeats the previous variant may come first, with nothing to
// repeat. Whatever the rule and the neighbours, a single variant leaves 1 as the answer.
TEST(PlanPositionTest, TasksWithOneVariantAlwaysShowIt) {
  std::vector<TaskSpec> tasks;
  for (std::int32_t choice : {0, 1, 2, 2, 1, 0, 1, 2}) tasks.push_back({choice, 2, {{35, "1"}}});
  auto bank = MakeBank(17, 1, tasks);
  for (std::int32_t user : {1, 2, 500, 999}) {
    for (const PlanRow& row : PlanTest(*bank, 33, user)) {
      EXPECT_EQ(row.Ques, 1) << "task " << row.Task << ", user " << user;
    }
  }
}

TEST(PlanPositionTest, VariantsOfPlainPicksDependOnlyOnTheSessionAndTheTask) {
  auto bank = MakeUniformBank(5, 0, 8, 4);
  const TaskOrder order(*bank, 12, 34);
  for (std::int32_t k = 1; k <= 8; ++k) {
    // With shuffling off, position k holds task k, so k can serve as the task number for
    // PickVariant. Earlier positions have no part in the pick.
    EXPECT_EQ(order.PlanPosition(k).Ques, order.PickVariant(4, k) + 1) << k;
  }
}

TEST(PlanPositionTest, RunningAndWholeMaximumByWeight) {
  auto bank = MakeBank(1, 0,
                       {
                           TaskSpec{0, 1, {{0, "1"}}}, TaskSpec{0, 2, {{30, "1"}}},  // worth 70
                           TaskSpec{0, 0, {{0, "1"}}},                               // no points
                           TaskSpec{0, 5, {{0, "1"}}},                               // no points
                           TaskSpec{0, 2, {{90, "1"}}},                              // worth 10
                       });
  const TaskOrder order(*bank, 1, 1);
  // The second field of TaskSpec decides the points: 1 gives one point, 2 gives the worth, 0 and 5
  // give none. The running maximum is therefore 1, 1 + 70 = 71, twice unchanged, then 71 + 10 =
  // 81, while MaxB shows the final 81 at each position.
  const std::int32_t top[] = {1, 71, 71, 71, 81};
  for (std::int32_t k = 1; k <= 5; ++k) {
    const PlanRow row = order.PlanPosition(k);
    EXPECT_EQ(row.TopB, top[k - 1]) << k;
    EXPECT_EQ(row.MaxB, 81) << k;
  }
}

TEST(PlanPositionTest, AdaptiveTasksArePlannedAsIfEveryAnswerWereCorrect) {
  // Task 3 offers worths 10, 100 and 40; after two correct answers the band
  // is 83..100, so the plan takes the variant worth 100.
  auto bank = MakeBank(1, 0,
                       {
                           TaskSpec{0, 1, {{0, "1"}}},
                           TaskSpec{0, 1, {{0, "1"}}},
                           TaskSpec{2, 2, {{90, "1"}, {0, "1"}, {60, "1"}}},
                       });
  const PlanRow row = TaskOrder(*bank, 1, 1).PlanPosition(3);
  EXPECT_EQ(row.Ques, 2);
  // One point each for tasks 1 and 2 plus the worth of 100. Position 3 is the last, so the whole
  // maximum is the same.
  EXPECT_EQ(row.TopB, 102);
  EXPECT_EQ(row.MaxB, 102);
}

TEST(PlanPositionTest, SingleTaskAndPositionsOutsideTheOrder) {
  auto single = MakeUniformBank(9, 1, 1, 1);
  const PlanRow only = TaskOrder(*single, 999, 999).PlanPosition(1);
  EXPECT_EQ(only.Task, 1);
  EXPECT_EQ(only.Ques, 1);
  EXPECT_EQ(only.TopB, 1);

  auto bank = MakeUniformBank(1, 1, 3, 2);
  // Valid positions are 1 to 3. Outside them Task and Ques are 0, but MaxB still carries the total
  // of the bank, one point for each of its three tasks.
  for (std::int32_t position : {0, 4, -1}) {
    const PlanRow row = TaskOrder(*bank, 1, 1).PlanPosition(position);
    EXPECT_EQ(row.Task, 0) << position;
    EXPECT_EQ(row.Ques, 0) << position;
    EXPECT_EQ(row.MaxB, 3) << position;
  }
}

TEST(PlanTestTest, WholePlanAgreesWithEveryPosition) {
  TaskSpec adaptive{2, 2, {{90, "1"}, {0, "1"}, {50, "1"}}};
  TaskSpec same{1, 2, {{20, "1"}, {40, "1"}, {60, "1"}}};
  TaskSpec plain{0, 1, {{0, "1"}, {0, "1"}}};
  // The shuffled mix places repeating and adaptive tasks among the plain ones, so both ways of
  // planning must carry the previous variant, the assumed successes and the running total alike.
  auto bank = MakeBank(23, 1, {plain, adaptive, same, plain, adaptive, same, same, plain});
  const std::vector<PlanRow> plan = PlanTest(*bank, 14, 250);
  ASSERT_EQ(plan.size(), 8u);
  const TaskOrder order(*bank, 14, 250);
  for (std::int32_t k = 1; k <= 8; ++k) {
    const PlanRow row = order.PlanPosition(k);
    EXPECT_EQ(plan[k - 1].Task, row.Task) << k;
    EXPECT_EQ(plan[k - 1].Ques, row.Ques) << k;
    EXPECT_EQ(plan[k - 1].TopB, row.TopB) << k;
    EXPECT_EQ(plan[k - 1].MaxB, row.MaxB) << k;
  }
  // After the last position nothing more can be earned, so the running maximum must have reached
  // the whole one.
  EXPECT_EQ(plan.back().TopB, plan.back().MaxB);
}

TEST(BankServiceProblemTest, RefusesBanksTheOrderCannotServe) {
  // The limit itself, 1024 tasks, is accepted, and an empty bank counts as servable. An empty
  // string means no problem.
  EXPECT_EQ(BankServiceProblem(*MakeUniformBank(1, 1, 1024, 2)), "");
  EXPECT_EQ(BankServiceProblem(*MakeUniformBank(1, 1, 0, 2)), "");

  struct Case {
    const char* what;
    std::unique_ptr<TBank> bank;
    const char* reason;  // UTF-8
  };
  // Filled by push_back because Case owns its bank through a unique_ptr, which cannot be copied
  // out of a braced list of cases.
  std::vector<Case> cases;
  cases.push_back({"too many tasks", MakeUniformBank(1, 1, 1025, 1),
                   "Заданий в банке 1025, а допустимо не более 1024."});
  auto empty_task = MakeUniformBank(1, 1, 3, 2);
  empty_task->Tasks[1]->Variants.clear();
  // The declared number drops to 0 together with the list, so the two agree and the reported
  // reason is the lack of variants, not a mismatch. Tasks[1] is task 2.
  empty_task->Tasks[1]->Number = 0;
  cases.push_back({"task without variants", std::move(empty_task), "У задания 2 нет вариантов."});
  auto short_task = MakeUniformBank(1, 1, 3, 2);
  short_task->Tasks[2]->Number = 4;
  cases.push_back(
      {"task short of variants", std::move(short_task), "У задания 3 вариантов 4, а прочитано 2."});
  auto short_bank = MakeUniformBank(1, 1, 3, 2);
  // Counter is the declared number of tasks. Raising it above the three held imitates a bank that
  // was read incompletely.
  short_bank->Counter = 5;
  cases.push_back(
      {"bank short of tasks", std::move(short_bank), "Заданий в банке 5, а прочитано 3."});
  for (const Case& c : cases) {
    // The problem text is in code page 1251 and the literals are UTF-8, so it is converted before
    // the comparison.
    EXPECT_EQ(Utf8FromCp1251(BankServiceProblem(*c.bank)),
              std::string("Банк заданий повреждён\n") + c.reason)
        << c.what;
  }
}

TEST(BankServiceProblemTest, BanksItRefusesStillPlanWithoutFault) {
  auto big = MakeUniformBank(1, 1, 1100, 1);
  EXPECT_EQ(PlanTest(*big, 1, 1).size(), 1100u);

  // Choices 0, 2 and 1 each meet a task without variants here. No points can be reached, so TopB
  // stays 0 throughout.
  auto hollow = MakeBank(1, 1, {TaskSpec{0, 2, {}}, TaskSpec{2, 2, {}}, TaskSpec{1, 2, {}}});
  for (const PlanRow& row : PlanTest(*hollow, 1, 1)) {
    EXPECT_EQ(row.TopB, 0);
    EXPECT_TRUE(row.Ques == 0 || row.Ques == 1) << row.Ques;  // Present refuses both
  }
}

}  // namespace
}  // namespace kvizor
