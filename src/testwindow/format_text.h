#pragma once
// Short CP1251 messages with numbers filled in. The patterns are converted
// to CP1251 at run time, so a printf format could not be checked; each
// "%d" or "%lld" takes the next number instead.
#include <cstddef>
#include <string>

namespace kvizor {

// Length of the directive "%d" or "%lld" at `at`, or 0.
inline std::size_t DirectiveAt(const std::string& pattern, std::size_t at) {
  if (pattern.compare(at, 2, "%d") == 0) return 2;
  return pattern.compare(at, 4, "%lld") == 0 ? 4 : 0;
}

template <typename... Numbers>
std::string FormatText(const std::string& pattern, Numbers... numbers) {
  const std::string values[] = {std::to_string(numbers)..., std::string()};
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::size_t directive = DirectiveAt(pattern, i);
    if (directive == 0 || next == sizeof...(numbers)) {
      out += pattern[i];
      continue;
    }
    out += values[next++];
    i += directive - 1;
  }
  return out;
}

}  // namespace kvizor
