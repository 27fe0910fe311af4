#pragma once
// Short CP1251 messages with numbers filled in. The patterns are converted
// to CP1251 at run time, so a printf format could not be checked; each
// "%d" or "%lld" takes the next number instead, and a precision ("%.3d")
// pads it with zeros to that many digits.
#include <cstddef>
#include <string>

namespace kvizor {

struct Directive {
  std::size_t length = 0;  // 0: no directive at this place
  std::size_t digits = 0;  // least digits, padded with zeros
};

inline Directive DirectiveAt(const std::string& pattern, std::size_t at) {
  if (pattern[at] != '%') return {};
  std::size_t end = at + 1;
  std::size_t digits = 0;
  if (end + 1 < pattern.size() && pattern[end] == '.' && pattern[end + 1] >= '1' &&
      pattern[end + 1] <= '9') {
    digits = static_cast<std::size_t>(pattern[end + 1] - '0');
    end += 2;
  }
  if (pattern.compare(end, 1, "d") == 0) return {end + 1 - at, digits};
  if (pattern.compare(end, 3, "lld") == 0) return {end + 3 - at, digits};
  return {};
}

inline std::string PaddedNumber(std::string number, std::size_t digits) {
  const std::size_t sign = !number.empty() && number[0] == '-' ? 1 : 0;
  const std::size_t length = number.size() - sign;
  if (length < digits) number.insert(sign, digits - length, '0');
  return number;
}

// Station and participant numbers as protocol file names and the windows
// show them: 5 as "005"; wider numbers are not cut.
inline std::string ThreeDigits(int number) {
  return PaddedNumber(std::to_string(number), 3);
}

template <typename... Numbers>
std::string FormatText(const std::string& pattern, Numbers... numbers) {
  const std::string values[] = {std::to_string(numbers)..., std::string()};
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const Directive directive = DirectiveAt(pattern, i);
    if (directive.length == 0 || next == sizeof...(numbers)) {
      out += pattern[i];
      continue;
    }
    out += PaddedNumber(values[next++], directive.digits);
    i += directive.length - 1;
  }
  return out;
}

}  // namespace kvizor
