/*
 * Sorts single CP1251 bytes by range comparisons and gates typed keys with them. Parameters are
 * unsigned because Cyrillic bytes lie above 0x7F and would be negative as signed chars.
 */
#include "platform/char_classes.h"

#include "platform/boxes.h"

namespace kvizor {
namespace {

// Ё and ё lie outside the contiguous alphabet at 0xC0..0xFF, so they need tests of their own.
constexpr unsigned char kYoCapital = 0xA8;
constexpr unsigned char kYoSmall = 0xB8;

}  // namespace

bool IsLatinLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsCyrillicCapital(unsigned char c) {
  return c == kYoCapital || (c >= 0xC0 && c <= 0xDF);
}
bool IsCyrillicSmall(unsigned char c) {
  return c == kYoSmall || c >= 0xE0;
}
bool IsCyrillicLetter(unsigned char c) {
  return IsCyrillicCapital(c) || IsCyrillicSmall(c);
}
bool IsRomanCapital(unsigned char c) {
  return c == 'I' || c == 'L' || c == 'V' || c == 'X';
}
bool IsRomanLetter(unsigned char c) {
  return IsRomanCapital(c) || c == 'i' || c == 'l' || c == 'v' || c == 'x';
}
bool IsDecimalDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool IsWordSeparator(unsigned char c) {
  return c == ' ' || c == '-';
}
bool IsEditKey(unsigned char c) {
  return c == '\b' || c == '\t';
}

bool PassKey(const KeyFilter& admits, unsigned char c) {
  // Edit keys are tested first, so backspace and tab pass even when the filter would refuse them.
  if (IsEditKey(c) || admits(c)) return true;
  SignalBeep();
  return false;
}

}  // namespace kvizor
