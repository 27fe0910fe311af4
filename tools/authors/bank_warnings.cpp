/*
 * Compares a picture's size and a time limit with fixed bounds and returns the warning's text, or
 * nothing when they fit.
 */
#include "authors/bank_warnings.h"

namespace kvizor::tool {
namespace {

constexpr int kMinutesInADay = 24 * 60;

}  // namespace

// Both bounds are inclusive: 590×310 passes, 591×310 is warned of.
std::optional<std::string> ViewWarning(int width, int height) {
  if (width <= kViewWidth && height <= kViewHeight) return std::nullopt;
  return "рисунок " + std::to_string(width) + "×" + std::to_string(height) +
         " больше, чем видно без прокрутки (" + std::to_string(kViewWidth) + "×" +
         std::to_string(kViewHeight) + "): экзаменуемому придётся его прокручивать";
}

// Exactly a day, 1440, still passes; 1441 is warned of.
std::optional<std::string> MaxiTimeWarning(int minutes) {
  if (minutes <= kMinutesInADay) return std::nullopt;
  return "MaxiTime=" + std::to_string(minutes) +
         " минут - больше суток; время теста задаётся в минутах";
}

}  // namespace kvizor::tool
