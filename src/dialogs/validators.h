#pragma once
// Field validators and key filters. A character is one CP1251 byte;
// everything here is pure except CheckIntField, which acts on a field through
// the small EditField seam.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/char_classes.h"

namespace kvizor {

// Whole-text validators.
bool IsValidClass(std::string_view text);      // empty, or 1..12 with an optional Cyrillic capital
bool IsValidFullName(std::string_view text);   // capitalised Cyrillic words, single separators
bool IsValidDocSeries(std::string_view text);  // 2 or 4 digits, 2 capitals, or Roman-АБ
bool IsValidDivision(std::string_view text);   // Cyrillic, digits, single inner separators

// A whole signed decimal number (leading blanks and one sign allowed) within
// 32 bits and within lo..hi; nothing otherwise.
std::optional<int> ParseIntInRange(std::string_view text, int lo, int hi);

// What a check needs of an edit field of a window.
class EditField {
 public:
  virtual ~EditField() = default;
  virtual std::string Text() const = 0;  // CP1251
  virtual void SelectAll() = 0;
  virtual void Focus() = 0;
};

// The field's number when it lies within lo..hi. Otherwise selects the
// field's text, focuses it and raises the range message.
int CheckIntField(EditField& field, int lo, int hi);

// The path with a backslash at its end (added only when missing).
std::string AddTrailingBackslash(std::string_view path);

// The filters of the registration fields.
bool NumberKeyAdmitted(unsigned char c);  // digits
bool ClassKeyAdmitted(unsigned char c);   // digits, Cyrillic
bool FioKeyAdmitted(unsigned char c);     // Cyrillic, separators
bool SeriaKeyAdmitted(unsigned char c);   // digits, Roman letters, hyphen, Cyrillic
bool InputKeyAdmitted(unsigned char c);   // Cyrillic, separators, digits

}  // namespace kvizor
