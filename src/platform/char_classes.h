#pragma once
// Classes of CP1251 characters, shared by the registration fields and the
// test window's typed answers.

#include <functional>

namespace kvizor {

bool IsLatinLetter(unsigned char c);      // A-Z, a-z
bool IsCyrillicCapital(unsigned char c);  // Ё, А-Я
bool IsCyrillicSmall(unsigned char c);    // ё, а-я
bool IsCyrillicLetter(unsigned char c);   // both of the above
bool IsRomanCapital(unsigned char c);     // I, L, V, X
bool IsRomanLetter(unsigned char c);      // I, L, V, X, i, l, v, x
bool IsDecimalDigit(unsigned char c);     // 0-9
bool IsWordSeparator(unsigned char c);    // space, hyphen
bool IsEditKey(unsigned char c);          // backspace, tab

// A key filter tells which typed characters a field admits.
using KeyFilter = std::function<bool(unsigned char)>;

// True when the typed character may enter the field: edit keys always, other
// characters when the filter admits them. A refused character sounds the
// error signal once.
bool PassKey(const KeyFilter& admits, unsigned char c);

}  // namespace kvizor
