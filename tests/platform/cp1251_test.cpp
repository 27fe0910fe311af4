#include "platform/cp1251.h"

#include <gtest/gtest.h>

namespace kvizor {
namespace {

TEST(Cp1251, RoundTripsEveryAssignedByte) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x98) continue;
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp1251FromUtf8(Utf8FromCp1251(one)), one) << "byte " << byte;
  }
}

TEST(Cp1251, MapsTheRussianLettersAndSigns) {
  struct Case {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"А", "\xC0"},
      {"я", "\xFF"},
      {"Ё", "\xA8"},
      {"ё", "\xB8"},
      {"№", "\xB9"},
      {"€", "\x88"},
      {"Выход", "\xC2\xFB\xF5\xEE\xE4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1251FromUtf8(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(Utf8FromCp1251(c.bytes), c.utf8) << c.utf8;
  }
}

TEST(Cp1251, RefusesWhatItCannotRepresent) {
  EXPECT_FALSE(TryCp1251FromUtf8("日本"));
  EXPECT_FALSE(TryCp1251FromUtf8("\xC3"));  // truncated sequence
  EXPECT_EQ(Cp1251FromUtf8("a日b"), "a?b");
  EXPECT_EQ(Utf8FromCp1251("\x98"), "\xEF\xBF\xBD");
}

// The checks pass over ASCII eight bytes at a time: a sequence that begins,
// breaks off or goes wrong on either side of an eight-byte boundary counts.
TEST(Cp1251, TellsUtf8AndAsciiAtEveryPlaceInTheText) {
  const std::string seven(7, 'a'), eight(8, 'a'), sixteen(16, 'a');
  struct Case {
    std::string text;
    bool utf8;
    bool ascii;
  } cases[] = {
      {"", true, true},
      {sixteen + "b", true, true},
      {seven + "\xD0\xB8", true, false},          // across the first boundary
      {eight + "\xD0\xB8" + eight, true, false},  // after one word, with ASCII after it
      {sixteen + "\xE2\x84\x96", true, false},    // after two words
      {seven + "\xD0", false, false},             // broken off at the end
      {eight +
           "\xD0"
           "a" +
           sixteen,
       false, false},                                 // a lead byte without its follower
      {sixteen + "\x80", false, false},               // a follower without its lead byte
      {"\xD0\xB8" + sixteen + "\xF0", false, false},  // the fault after a long ASCII run
      {seven + "\x7F", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
    EXPECT_EQ(IsAscii(c.text), c.ascii) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace kvizor
