/*
 * Computes test statistics from scores and responses: how hard a task is, how well it agrees with
 * the rest of the test, how reliable the whole test is, and which answers were given. Small
 * averaging helpers feed the larger figures, and results depend on the arguments alone. Where a
 * task or test figure has too little data or no spread, it comes back as an empty optional rather
 * than a misleading zero. Response tallies end with the count of empty answers.
 */
#include "authors/item_analysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "platform/cp1251.h"
#include "testwindow/scoring.h"

namespace kvizor::tool {

double Mean(const std::vector<double>& values) {
  if (values.empty()) return 0;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Divides by n, not n - 1: for 1 and 3 the mean is 2 and the variance (1 + 1) / 2 = 1.
// Discrimination divides its covariance by n too, and the two must stay alike for the ratio to be
// a correlation.
double Variance(const std::vector<double>& values) {
  const double mean = Mean(values);
  double sum = 0;
  for (const double v : values) sum += (v - mean) * (v - mean);
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

double StandardDeviation(const std::vector<double>& values) {
  return std::sqrt(Variance(values));
}

// Takes a copy because sorting reorders it; 10, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

std::optional<double> Facility(const std::vector<double>& comps) {
  if (comps.empty()) return std::nullopt;
  return 100 * Mean(comps);
}

std::optional<double> Discrimination(const std::vector<double>& comps,
                                     const std::vector<double>& totals) {
  if (comps.size() < 3 || comps.size() != totals.size()) return std::nullopt;
  std::vector<double> rest(totals.size());
  // The task's own score is taken out of the total, otherwise the task would be correlated partly
  // with itself.
  for (std::size_t i = 0; i < rest.size(); ++i) rest[i] = totals[i] - comps[i];
  const double comp_mean = Mean(comps), rest_mean = Mean(rest);
  double covariance = 0;
  for (std::size_t i = 0; i < rest.size(); ++i)
    covariance += (comps[i] - comp_mean) * (rest[i] - rest_mean);
  covariance /= static_cast<double>(rest.size());
  const double spread = StandardDeviation(comps) * StandardDeviation(rest);
  // When all scores on the task, or all the remainders, are equal, there is no correlation to give
  // and the division would be by zero.
  if (spread == 0) return std::nullopt;
  return covariance / spread;
}

std::array<int, 10> ScoreHistogram(const std::vector<double>& scores) {
  std::array<int, 10> bins{};
  // 57 falls into bin 5. A score of 100 gives 10 and is clamped to 9, so the last bin covers 90 to
  // 100.
  for (const double score : scores)
    ++bins[static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor(score / 10)), 0, 9))];
  return bins;
}

std::optional<double> CronbachAlpha(const std::vector<std::vector<double>>& comps,
                                    const std::vector<double>& totals) {
  if (comps.size() < 2 || comps.size() != totals.size()) return std::nullopt;
  const std::size_t tasks = comps.front().size();
  const double total_variance = Variance(totals);
  if (tasks < 2 || total_variance == 0) return std::nullopt;
  double task_variances = 0;
  for (std::size_t t = 0; t < tasks; ++t) {
    std::vector<double> column;
    // Each row must be at least as long as the first one; at() throws on a shorter row.
    for (const auto& row : comps) column.push_back(row.at(t));
    task_variances += Variance(column);
  }
  const double k = static_cast<double>(tasks);
  // Two tasks with identical scores of variance v have sums of variance 4v, so alpha is 2 / 1 * (1
  // - 2v / 4v) = 1.
  return k / (k - 1) * (1 - task_variances / total_variance);
}

std::optional<double> StandardErrorOfMeasurement(double total_sd, std::optional<double> alpha) {
  if (!alpha) return std::nullopt;
  // The floor at zero keeps an alpha slightly above 1 from making the root NaN.
  return total_sd * std::sqrt(std::max(0.0, 1 - *alpha));
}

namespace {

ResponseCount Unanswered(const std::vector<std::string>& responses) {
  return {"", static_cast<int>(std::count(responses.begin(), responses.end(), ""))};
}

}  // namespace

std::vector<ResponseCount> OptionCounts(const std::vector<std::string>& responses, int options) {
  std::array<int, 10> per_digit{};
  // A response of "13" counts for options 1 and 3, so the counts can add up to more than the
  // responses. A digit above options lengthens the list; options itself must not exceed 9, the
  // last slot of per_digit.
  for (const std::string& response : responses)
    for (char digit = '1'; digit <= '9'; ++digit)
      if (response.find(digit) != std::string::npos) {
        ++per_digit[digit - '0'];
        options = std::max(options, digit - '0');
      }
  std::vector<ResponseCount> counts;
  for (int option = 1; option <= options; ++option)
    counts.push_back({std::to_string(option), per_digit[option]});
  counts.push_back(Unanswered(responses));
  return counts;
}

namespace {

// The response as scoring compares it: letter case folded the station's way,
// CP1251 Cyrillic included.
std::string Folded(const std::string& utf8) {
  const std::optional<std::string> cp1251 = TryCp1251FromUtf8(utf8);
  // Text that CP1251 cannot hold is left unfolded, so its spellings in different case stay
  // separate answers.
  return cp1251 ? UpperCp1251(*cp1251) : utf8;
}

// One answer in all its spellings.
struct TextGroup {
  int count = 0;
  std::map<std::string, int> spellings;

  // The spelling given most often; ties go to the first in text order.
  std::string Shown() const {
    // Needs at least one spelling; TopTexts adds one as soon as it creates a group.
    auto best = spellings.begin();
    for (auto it = spellings.begin(); it != spellings.end(); ++it)
      if (it->second > best->second) best = it;
    return best->first;
  }
};

}  // namespace

std::vector<ResponseCount> TopTexts(const std::vector<std::string>& responses, std::size_t top) {
  // Spellings that differ only in letter case are one answer, as scoring sees them.
  std::map<std::string, TextGroup> groups;
  for (const std::string& response : responses) {
    if (response.empty()) continue;
    TextGroup& group = groups[Folded(response)];
    ++group.count;
    ++group.spellings[response];
  }
  std::vector<ResponseCount> counts;
  for (const auto& [folded, group] : groups) counts.push_back({group.Shown(), group.count});
  // Stable: equal counts stay in text order.
  std::stable_sort(
      counts.begin(), counts.end(),
      [](const ResponseCount& a, const ResponseCount& b) { return a.count > b.count; });
  // The cut comes before the empty answers are added, so the result can hold top + 1 entries.
  if (counts.size() > top) counts.resize(top);
  counts.push_back(Unanswered(responses));
  return counts;
}

}  // namespace kvizor::tool
