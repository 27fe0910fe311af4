/*
 * Judges the text of registration fields, first key by key and then as a whole. The key filters
 * see one byte without its neighbours, so text they let through can still fail a whole-text check.
 * Number parsing reports refusal as an empty optional, which CheckIntField turns into a selected,
 * focused field and a thrown error. No state is kept between calls.
 */
#include "dialogs/validators.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/errors.h"

namespace kvizor {
namespace {

// The index must be below the text's size, since operator[] of string_view does not check it;
// callers test the length first.
unsigned char At(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

bool IsClassDigit(unsigned char c) {
  return c >= '1' && c <= '9';
}
bool IsTensOfClass(unsigned char first, unsigned char second) {
  return first == '1' && second >= '0' && second <= '2';
}

}  // namespace

// The length picks the pattern: "7" has one byte, "7А" and "11" have two, "11А" has three. "13"
// fails because a leading 1 admits just 0, 1 or 2 after it.
bool IsValidClass(std::string_view text) {
  switch (text.size()) {
    case 0:
      return true;
    case 1:
      return IsClassDigit(At(text, 0));
    case 2:
      return (IsClassDigit(At(text, 0)) && IsCyrillicCapital(At(text, 1))) ||
             IsTensOfClass(At(text, 0), At(text, 1));
    case 3:
      return IsTensOfClass(At(text, 0), At(text, 1)) && IsCyrillicCapital(At(text, 2));
    default:
      return false;
  }
}

// Each byte is judged by the one before it: a small letter must follow a letter, a capital must
// follow a separator, and a separator must follow a letter.
bool IsValidFullName(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0 || !IsCyrillicCapital(At(text, 0)) || !IsCyrillicLetter(At(text, n - 1))) return false;
  // A foreign byte such as a digit has no test of its own. It is caught by its successor, for
  // which it is neither letter nor separator, or by the check that the last byte is a letter.
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char c = At(text, i);
    const unsigned char p = At(text, i - 1);
    if (IsCyrillicSmall(c) && !IsCyrillicLetter(p)) return false;
    if (IsCyrillicCapital(c) && !IsWordSeparator(p)) return false;
    if (IsWordSeparator(c) && !IsCyrillicLetter(p)) return false;
  }
  return true;
}

bool IsValidDocSeries(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 2 && IsCyrillicCapital(At(text, 0)) && IsCyrillicCapital(At(text, 1))) return true;
  const std::size_t hyphen = text.find('-');
  if (hyphen == std::string_view::npos) {
    if (n != 2 && n != 4) return false;
    for (unsigned char c : text) {
      if (!IsDecimalDigit(c)) return false;
    }
    return true;
  }
  // At least one Roman letter must precede the first hyphen and exactly two bytes must follow it:
  // "IV-АБ" has its hyphen at 2 and length 5. This also keeps the two reads after the loop in
  // bounds.
  if (hyphen < 1 || n != hyphen + 3) return false;
  for (std::size_t i = 0; i < hyphen; ++i) {
    if (!IsRomanCapital(At(text, i))) return false;
  }
  return IsCyrillicCapital(At(text, hyphen + 1)) && IsCyrillicCapital(At(text, hyphen + 2));
}

bool IsValidDivision(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0) return true;
  if (IsWordSeparator(At(text, 0)) || IsWordSeparator(At(text, n - 1))) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = At(text, i);
    if (!IsCyrillicLetter(c) && !IsWordSeparator(c) && !IsDecimalDigit(c)) return false;
    // The i > 0 test must come first, or i - 1 would wrap around.
    if (i > 0 && IsWordSeparator(c) && IsWordSeparator(At(text, i - 1))) return false;
  }
  return true;
}

std::optional<int> ParseIntInRange(std::string_view text, int lo, int hi) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  const std::string_view digits = text.substr(i);
  // from_chars takes a minus sign itself, so without the digit test "+-5" would pass as a number.
  // The sign is consumed above because from_chars refuses a plus.
  if (digits.empty() || !IsDecimalDigit(At(digits, 0))) return std::nullopt;
  // 64 bits are needed because the magnitude of the lowest int, 2147483648, does not fit in an int
  // before it is negated.
  std::int64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // Stopping short of the end means trailing characters, blanks included: "12 " is refused. Digits
  // too long for 64 bits give an error here.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  if (value < lo || value > hi) return std::nullopt;
  return static_cast<int>(value);
}

int CheckIntField(EditField& field, int lo, int hi) {
  if (const auto value = ParseIntInRange(field.Text(), lo, hi)) return *value;
  // The field must be selected and focused before RaiseError, which throws and never comes back;
  // that is also why no return follows.
  field.SelectAll();
  field.Focus();
  RaiseError("Недопустимое значение."_cp, "Укажите целое число от "_cp + std::to_string(lo) +
                                              " до "_cp + std::to_string(hi) + ".");
}

std::string AddTrailingBackslash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '\\') result += '\\';
  return result;
}

bool NumberKeyAdmitted(unsigned char c) {
  return IsDecimalDigit(c) || IsEditKey(c);
}
bool ClassKeyAdmitted(unsigned char c) {
  return IsDecimalDigit(c) || IsCyrillicLetter(c) || IsEditKey(c);
}
bool FioKeyAdmitted(unsigned char c) {
  return IsCyrillicLetter(c) || IsWordSeparator(c) || IsEditKey(c);
}
bool SeriaKeyAdmitted(unsigned char c) {
  return IsDecimalDigit(c) || IsRomanLetter(c) || c == '-' || IsCyrillicLetter(c) || IsEditKey(c);
}
bool InputKeyAdmitted(unsigned char c) {
  return IsCyrillicLetter(c) || IsWordSeparator(c) || IsDecimalDigit(c) || IsEditKey(c);
}

}  // namespace kvizor
