#pragma once
// Text inside the core is single-byte CP1251; sources are UTF-8. These convert
// between the two. The table is our own: it is exact where library codecs
// disagree (0x98 is unassigned) or silently substitute.
#include <optional>
#include <string>
#include <string_view>

namespace kvizor {

// UTF-8 text as CP1251 bytes; characters CP1251 lacks become '?'.
std::string Cp1251FromUtf8(std::string_view utf8);
// UTF-8 text as CP1251 bytes, or nothing when a character has no CP1251 form
// or the UTF-8 is malformed.
std::optional<std::string> TryCp1251FromUtf8(std::string_view utf8);
// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view text);
// Whether every byte is below 0x80.
bool IsAscii(std::string_view text);
// CP1251 bytes as UTF-8 text; the unassigned byte 0x98 becomes U+FFFD.
std::string Utf8FromCp1251(std::string_view cp1251);
// The Unicode code point of one CP1251 byte (0xFFFD for 0x98).
char32_t UnicodeOfCp1251(unsigned char byte);
// The CP1251 byte of a code point, or nothing when CP1251 has none.
std::optional<unsigned char> Cp1251OfUnicode(char32_t code);

// "Выход"_cp: a UTF-8 literal as CP1251 bytes, for the core's Russian texts.
inline std::string operator""_cp(const char* text, std::size_t size) {
  return Cp1251FromUtf8(std::string_view(text, size));
}

}  // namespace kvizor
