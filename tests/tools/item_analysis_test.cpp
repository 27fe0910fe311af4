// The statistics of the item analysis on small sets worked out by hand.
#include "authors/item_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "authors/report_model.h"

namespace kvizor::tool {
namespace {

using Values = std::vector<double>;
using std::nullopt;
using std::sqrt;

// The variance divides by the number of values, not by one less: 3136 + 529 + 121 + 1936 + 576 =
// 6298, over 5. The standard deviation has no field because the test takes the root of this one.
struct SpreadCase {
  Values values;
  double mean, median, variance;
};

// The lists are not sorted, so Median has to order them itself: 100 67 33 0 20 has 33 in the
// middle either way, but 3 1 2 0 gives 1.5 only from the sorted middle pair 1 and 2. An empty list
// yields zeros rather than a division by zero.
TEST(ItemAnalysis, MeanMedianAndPopulationVariance) {
  const SpreadCase cases[] = {
      {{}, 0, 0, 0},
      {{7}, 7, 7, 0},
      {{100, 67, 33, 0, 20}, 44, 33, 6298.0 / 5},  // deviations 56 23 -11 -44 -24
      {{3, 1, 2, 0}, 1.5, 1.5, 5.0 / 4},           // even count: middle two halved
  };
  for (const SpreadCase& c : cases) {
    EXPECT_DOUBLE_EQ(Mean(c.values), c.mean);
    EXPECT_DOUBLE_EQ(Median(c.values), c.median);
    EXPECT_DOUBLE_EQ(Variance(c.values), c.variance);
    EXPECT_DOUBLE_EQ(StandardDeviation(c.values), sqrt(c.variance));
  }
}

// Entry i of comps and of totals belongs to the same session. The rest is totals minus comps,
// which keeps a task from correlating with itself.
struct DiscriminationCase {
  const char* what;
  Values comps, totals;
  std::optional<double> expected;
};

// No value is expected where the correlation is undefined: everyone right leaves comps without
// variance, and totals 2 1 2 less comps 1 0 1 leave a rest of 1 1 1. Two sessions are refused too,
// although their rest of 1 and 0 does vary.
TEST(ItemAnalysis, DiscriminationCorrelatesWithTheRestOfTheTotal) {
  const DiscriminationCase cases[] = {
      // rest 2 1 1 0 0: cov 0.6/5, var(comp) 0.24, var(rest) 2.8/5.
      {"five sessions", {1, 1, 0, 0, 1}, {3, 2, 1, 0, 1}, 0.12 / sqrt(0.24 * 0.56)},
      // rest 2 1 1 0: cov 1/4, var 1/4 and 2/4.
      {"strong", {1, 1, 0, 0}, {3, 2, 1, 0}, 0.25 / sqrt(0.25 * 0.5)},
      {"rest unrelated", {1, 0, 1, 0}, {3, 2, 1, 0}, 0.0},
      // rest 0 1 1 2: those who got it right did worse elsewhere.
      {"negative", {1, 1, 0, 0}, {1, 2, 1, 2}, -0.25 / sqrt(0.25 * 0.5)},
      {"two sessions", {1, 0}, {2, 0}, nullopt},
      {"everyone right", {1, 1, 1}, {3, 2, 1}, nullopt},
      {"rest without variance", {1, 0, 1}, {2, 1, 2}, nullopt},
  };
  for (const DiscriminationCase& c : cases) {
    const auto got = Discrimination(c.comps, c.totals);
    // Once both sides agree on having a value, testing got alone is enough to dereference the two.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
      EXPECT_NEAR(*got, *c.expected, 1e-12) << c.what;
    }
  }
}

// A task nobody saw has no facility, which is not the same as a facility of 0, the value for a
// task everybody got wrong.
TEST(ItemAnalysis, FacilityIsAPercentOfThoseWhoSawTheTask) {
  EXPECT_EQ(Facility({}), nullopt);
  EXPECT_DOUBLE_EQ(*Facility({1, 1, 0, 0, 1}), 60);
  EXPECT_DOUBLE_EQ(*Facility({0, 0, 1}), 100.0 / 3);
}

// Scores below 0 join the first bin, and 100 and above join the last: 0 and -5 make its 2, while
// 90, 100 and 130 make the final 3. A bin starts at its lower edge, so 10 belongs to the second
// bin and 9.99 to the first.
TEST(ItemAnalysis, HistogramBinsOfTenWithTheEdgesInTheEndBins) {
  const std::array<int, 10> expected = {2, 0, 1, 1, 0, 0, 1, 0, 0, 3};
  EXPECT_EQ(ScoreHistogram({0, -5, 20, 33, 67, 90, 100, 130}), expected);
  EXPECT_EQ(ScoreHistogram({9.99, 10})[0], 1);
}

// comps holds one row per session and one column per task; totals holds the sum of each row.
struct AlphaCase {
  const char* what;
  std::vector<Values> comps;
  Values totals;
  std::optional<double> alpha;
};

// Alpha needs at least two sessions and two tasks, since its factor k / (k - 1) has no value for a
// single task, and totals that vary, since their variance is a divisor.
TEST(ItemAnalysis, CronbachAlphaAndTheStandardErrorOfMeasurement) {
  const AlphaCase cases[] = {
      // var(X) = 5/4, each task 1/4: 3/2 x (1 - 0.75 / 1.25).
      {"three tasks", {{1, 1, 1}, {1, 0, 1}, {0, 1, 0}, {0, 0, 0}}, {3, 2, 1, 0}, 0.6},
      // Two tasks that disagree: var(X) 0, no alpha.
      {"no variance", {{1, 0}, {0, 1}}, {1, 1}, nullopt},
      // var(X) = 1, tasks 1/4 each: 2 x (1 - 0.5).
      {"two tasks in step", {{1, 1}, {0, 0}}, {2, 0}, 1.0},
      {"one session", {{1, 1}}, {2}, nullopt},
      {"one task", {{1}, {0}}, {1, 0}, nullopt},
  };
  for (const AlphaCase& c : cases) {
    const auto alpha = CronbachAlpha(c.comps, c.totals);
    ASSERT_EQ(alpha.has_value(), c.alpha.has_value()) << c.what;
    if (alpha) {
      EXPECT_NEAR(*alpha, *c.alpha, 1e-12) << c.what;
    }
  }
  // sd(X) = sqrt(5/4), sqrt(1 - 0.6): sqrt(1/2).
  EXPECT_NEAR(*StandardErrorOfMeasurement(sqrt(1.25), 0.6), sqrt(0.5), 1e-12);
  // Without an alpha there is no error of measurement either; the missing value is passed on, not
  // replaced by 0.
  EXPECT_EQ(StandardErrorOfMeasurement(1, nullopt), nullopt);
}

using Counts = std::vector<ResponseCount>;

// A response counts once for each of its digits, so counts may add up to more than the responses:
// five responses here give 2 + 1 + 2 + 0 + 1 = 6. The entry with the empty name comes last and
// holds the blank responses.
TEST(ItemAnalysis, ResponsesPerOptionDigitOrMostFrequentText) {
  // 13 counts for 1 and for 3; option 4 is listed although nobody chose it.
  EXPECT_EQ(OptionCounts({"2", "13", "", "3", "1"}, 4),
            (Counts{{"1", 2}, {"2", 1}, {"3", 2}, {"4", 0}, {"", 1}}));
  // A digit beyond the buttons (a damaged record) still shows.
  EXPECT_EQ(
      OptionCounts({"7"}, 2),
      (Counts{{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 1}, {"", 0}}));
  const std::vector<std::string> texts = {"е", "а", "б", "б", "в", "", "г", "д", "в", "б", ""};
  // At most five texts are listed, by falling count and then alphabetically. Four texts occur
  // once, so "е" is the one that drops out although it came first. The blanks stand after the five
  // and do not compete for a place.
  EXPECT_EQ(TopTexts(texts), (Counts{{"б", 3}, {"в", 2}, {"а", 1}, {"г", 1}, {"д", 1}, {"", 2}}));
  // Scoring ignores letter case, Cyrillic and Ё included, so the counts do.
  const std::vector<std::string> cased = {"москва", "Москва", "МОСКВА", "Москва", "Ёж",
                                          "ёж",     "Paris",  "PARIS",  "Киев"};
  // A group appears under its most frequent spelling, here "Москва" with 2 of 4. "PARIS" and
  // "Paris" occur once each and the later one is shown, so a tie is not settled by which came
  // first.
  EXPECT_EQ(TopTexts(cased),
            (Counts{{"Москва", 4}, {"PARIS", 2}, {"Ёж", 2}, {"Киев", 1}, {"", 0}}));
}

TEST(ItemAnalysis, TasksToLookAt) {
  // Only the number of concerns is compared, so their wording can change without touching this
  // test.
  const auto concerns = [](std::optional<double> facility, std::optional<double> discrimination,
                           Counts responses, bool text) {
    TaskStats task;
    task.facility = facility;
    task.discrimination = discrimination;
    task.responses = std::move(responses);
    task.text_answer = text;
    return TaskConcerns(task).size();
  };
  // The limits themselves raise nothing: facility 20 and 90 and discrimination 0.2 pass, while
  // 19.9, 90.1 and 0.19 each add a concern.
  EXPECT_EQ(concerns(20, 0.2, {{"1", 1}, {"", 0}}, false), 0u);
  EXPECT_EQ(concerns(90, nullopt, {}, false), 0u);
  EXPECT_EQ(concerns(19.9, 0.2, {}, false), 1u);
  EXPECT_EQ(concerns(90.1, 0.19, {}, false), 2u);
  // Option 2, which nobody chose, is the one concern; the zero for blank responses is not counted
  // as an unused option.
  EXPECT_EQ(concerns(50, 0.5, {{"1", 3}, {"2", 0}, {"", 0}}, false), 1u);
  EXPECT_EQ(concerns(50, 0.5, {{"x", 0}}, true), 0u);  // texts have no options
  EXPECT_EQ(concerns(nullopt, nullopt, {}, false), 0u);
}

}  // namespace
}  // namespace kvizor::tool
