#pragma once
// Larger print for the participants entitled to it: kvizor.ini [Display]
// Scale=1.25, 1.5 or 2 enlarges every window of the station evenly, so the
// fixed layouts keep their proportions.
#include <string>
#include <string_view>

namespace kvizor {

struct DisplayScale {
  double factor = 1;
  std::string problem;  // CP1251; why the file's value was not taken
};

// The scale of a [Display] Scale value ("1.5" or "1,5"); an empty value is
// 1; any value but 1, 1.25, 1.5 and 2 is 1 with the problem told.
DisplayScale ParseDisplayScale(std::string_view value);
// The scale kvizor.ini in `dir` asks for.
DisplayScale ReadDisplayScale(const std::string& dir);

}  // namespace kvizor
