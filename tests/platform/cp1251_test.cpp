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

}  // namespace
}  // namespace kvizor
