/*
 * Turns the text of a stored integer into a 32-bit value, or into the caller's fallback when some
 * part of it does not parse. ParseStoredInteger drops leading spaces and picks hex or decimal by
 * the prefix; the chosen parser must then consume everything left, so "12 " falls back.
 */
#include <cstdint>

#include "storage/manual.h"

namespace kvizor {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Up to eight hex digits filling the whole rest, as a 32-bit pattern.
bool ParseHex(std::string_view digits, std::int32_t& value) {
  // A ninth digit would shift the first one out of the 32-bit pattern.
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t pattern = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
  }
  // Eight digits can set the sign bit: "FFFFFFFF" becomes -1.
  value = static_cast<std::int32_t>(pattern);
  return true;
}

bool ParseDecimal(std::string_view text, std::int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // The negative side reaches one further, so "-2147483648" parses and "2147483648" does not.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Checked after each digit, so magnitude cannot outgrow 64 bits however long the text is.
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

std::int32_t ParseStoredInteger(const std::string& text, std::int32_t fallback) {
  std::string_view rest(text);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::int32_t value = 0;
  bool ok = false;
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    ok = ParseHex(rest.substr(1), value);
  } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
    ok = ParseHex(rest.substr(2), value);
  } else {
    ok = ParseDecimal(rest, value);
  }
  return ok ? value : fallback;
}

}  // namespace kvizor
