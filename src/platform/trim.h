#pragma once
// Text without the blanks (spaces, tabs, carriage returns) at its ends.
#include <string_view>

namespace kvizor {

inline std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace kvizor
