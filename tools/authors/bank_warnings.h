#pragma once
// What an author is warned of (the bank still builds): the texts shared by
// bank-build, which prints them, and preview, which shows them on its page.
#include <optional>
#include <string>

namespace kvizor::tool {

// What the task area shows without scrolling at the test window's smallest
// size.
inline constexpr int kViewWidth = 590, kViewHeight = 310;

// A picture larger than the task area shows without scrolling.
std::optional<std::string> ViewWarning(int width, int height);

// A time limit beyond a day, most likely seconds typed for minutes.
std::optional<std::string> MaxiTimeWarning(int minutes);

}  // namespace kvizor::tool
