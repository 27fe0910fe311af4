#pragma once
// The statistics of item analysis on plain numbers. Variances are population
// variances (divided by n); a figure that cannot be computed is nothing.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kvizor::tool {

double Mean(const std::vector<double>& values);  // 0 for no values
double Variance(const std::vector<double>& values);
double StandardDeviation(const std::vector<double>& values);
double Median(std::vector<double> values);  // 0 for no values

// 100 x the mean correctness (0 or 1 each) of the sessions that saw a task.
std::optional<double> Facility(const std::vector<double>& comps);

// Pearson correlation of a task's correctness with the rest of the total
// (total - comp) over the sessions that saw it; nothing for fewer than three
// sessions or when either side has no variance.
std::optional<double> Discrimination(const std::vector<double>& comps,
                                     const std::vector<double>& totals);

// Scores in ten bins of width 10; 100 and above fall in the last, below 0 in
// the first.
std::array<int, 10> ScoreHistogram(const std::vector<double>& scores);

// Internal consistency over sessions that saw every task: comps[s][t] is the
// correctness of task t in session s, totals[s] its total. Nothing for fewer
// than two sessions or tasks, or a total without variance.
std::optional<double> CronbachAlpha(const std::vector<std::vector<double>>& comps,
                                    const std::vector<double>& totals);
// sd(total) x sqrt(1 - alpha); nothing without alpha.
std::optional<double> StandardErrorOfMeasurement(double total_sd, std::optional<double> alpha);

// How many sessions gave a response; "" is no answer.
struct ResponseCount {
  std::string response;
  int count = 0;
  bool operator==(const ResponseCount&) const = default;
};
// Choice responses per option digit, 1..options (more when a response holds
// a higher digit), then "": a multiple choice such as 135 counts once for
// each of its digits.
std::vector<ResponseCount> OptionCounts(const std::vector<std::string>& responses, int options);
// The `top` most frequent non-empty texts (ties in text order), then "".
// Texts that differ only in letter case count as one, as scoring takes them,
// shown in their most frequent spelling.
std::vector<ResponseCount> TopTexts(const std::vector<std::string>& responses, std::size_t top = 5);

}  // namespace kvizor::tool
