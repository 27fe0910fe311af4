/*
 * Checks the text rules on plain strings, from single byte classes up to whole values, without any
 * widget. Cyrillic test data is written in UTF-8 and mostly goes through Cp1251FromUtf8 first,
 * because the code under test judges one byte per character. Key filters decide whether a single
 * key may be typed, while validators judge the finished text, so a filter can admit what a
 * validator later refuses. RecordingField stands in for the edit field and CountingBeeper for the
 * sound, which makes their side effects countable.
 */
#include "dialogs/validators.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "platform/errors.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

using CharClass = bool (*)(unsigned char);

struct ClassCase {
  const char* name;
  CharClass is_in;
  std::string members_utf8;  // every member of the class
};

// Each class against all 256 bytes: its members pass, every other byte fails.
TEST(CharacterClasses, AdmitExactlyTheirBytes) {
  const ClassCase cases[] = {
      {"latin", IsLatinLetter, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
      {"cyrillic capital", IsCyrillicCapital, "ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {"cyrillic small", IsCyrillicSmall, "ёабвгдежзийклмнопрстуфхцчшщъыьэюя"},
      {"cyrillic", IsCyrillicLetter,
       "ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯёабвгдежзийклмнопрстуфхцчшщъыьэюя"},
      {"roman capital", IsRomanCapital, "ILVX"},
      {"roman", IsRomanLetter, "ILVXilvx"},
      {"digit", IsDecimalDigit, "0123456789"},
      {"separator", IsWordSeparator, " -"},
      {"edit key", IsEditKey, "\b\t"},
  };
  for (const auto& c : cases) {
    // Needed before the search: in UTF-8 a Cyrillic letter takes two bytes, and neither of them is
    // its CP1251 code.
    const std::string members = Cp1251FromUtf8(c.members_utf8);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 0; byte < 256; ++byte) {
      const bool expected = members.find(static_cast<char>(byte)) != std::string::npos;
      EXPECT_EQ(c.is_in(static_cast<unsigned char>(byte)), expected) << c.name << " byte " << byte;
    }
  }
}

struct TextCase {
  std::string text_utf8;
  bool valid;
};

// EXPECT_EQ lets the remaining rows run after a failure, and the quotation marks make empty texts
// and outer spaces visible in the message.
void ExpectVerdicts(bool (*validator)(std::string_view), const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(validator(Cp1251FromUtf8(c.text_utf8)), c.valid) << "«" << c.text_utf8 << "»";
  }
}

// Accepted are an empty text or a number from 1 to 12 without a leading zero, followed by at most
// one Cyrillic capital. "5А" passes and "5A" fails because the second has a Latin letter; the two
// look alike, so take care when editing rows.
TEST(Validators, SchoolClass) {
  ExpectVerdicts(IsValidClass,
                 {{"", true},     {"1", true},   {"9", true},     {"10", true},   {"12", true},
                  {"5А", true},   {"12Я", true}, {"1Ё", true},    {"11Б", true},  {"0", false},
                  {"13", false},  {"05", false}, {"5а", false},   {"5AB", false}, {"123", false},
                  {"13А", false}, {"5A", false}, {"12АБ", false}, {"А", false},   {"0А", false}});
}

// Each part is one Cyrillic capital followed only by small letters, and exactly one space or
// hyphen joins two parts. A single letter is enough for a part, but an empty name is refused,
// unlike an empty class or division.
TEST(Validators, FullName) {
  ExpectVerdicts(IsValidFullName, {{"Иванов Иван Иванович", true},
                                   {"Иванов-Петров А", true},
                                   {"Ёлкин Ё", true},
                                   {"Иванов И П", true},
                                   {"Петров-Водкин", true},
                                   {"Я", true},
                                   {"", false},
                                   {"иванов", false},
                                   {"Иванов  Иван", false},
                                   {"Иванов ", false},
                                   {" Иванов", false},
                                   {"ИВанов", false},
                                   {"Иванов И.", false},
                                   {"Иванов Ivan", false},
                                   {"ИвановI", false},
                                   {"Иванов--Петров", false},
                                   {"Иванов -Петров", false},
                                   {"Иванов иван", false}});
}

// Three forms pass: two or four digits, two Cyrillic capitals, or Roman capitals, a hyphen and two
// Cyrillic capitals. The Roman part is checked by letters only and not as a number, so "IIII-АБ"
// is valid.
TEST(Validators, DocumentSeries) {
  ExpectVerdicts(
      IsValidDocSeries,
      {{"4509", true},  {"45", true},      {"МР", true},     {"I-АБ", true},   {"XLV-ЯЁ", true},
       {"II-ЕГ", true}, {"IIII-АБ", true}, {"", false},      {"450", false},   {"45091", false},
       {"4", false},    {"-АБ", false},    {"I-А", false},   {"I-АБВ", false}, {"1-АБ", false},
       {"i-АБ", false}, {"I-АБ-", false},  {"I--АБ", false}, {"Мр", false},    {"C-АБ", false},
       {"I-аб", false}, {"4А", false},     {"МРС", false}});
}

// An empty text passes. Otherwise groups of Cyrillic letters and digits are joined by single
// spaces or hyphens, with no separator at either end, so a lone space fails.
TEST(Validators, Division) {
  ExpectVerdicts(IsValidDivision, {{"", true},
                                   {"физмат", true},
                                   {"101-А", true},
                                   {"Отдел кадров", true},
                                   {"А1 Б-2", true},
                                   {"-А", false},
                                   {"А-", false},
                                   {"А--Б", false},
                                   {"А  Б", false},
                                   {"А -Б", false},
                                   {"ABC", false},
                                   {" ", false},
                                   {"А.Б", false}});
}

TEST(Validators, BelarusianShortUFailsEverywhere) {
  // 0xA1 is the CP1251 code of "Ў", written as a raw byte, so it needs no conversion.
  const std::string text = "\xA1";
  const std::string in_name = "Ив\xA1н";
  EXPECT_FALSE(IsValidClass(text));
  EXPECT_FALSE(IsValidFullName(text));
  EXPECT_FALSE(IsValidFullName(in_name));
  EXPECT_FALSE(IsValidDocSeries(text));
  EXPECT_FALSE(IsValidDivision(text));
  for (auto filter :
       {NumberKeyAdmitted, ClassKeyAdmitted, FioKeyAdmitted, SeriaKeyAdmitted, InputKeyAdmitted}) {
    EXPECT_FALSE(filter(0xA1));
  }
}

// Leading spaces, one sign and leading zeros are accepted, and "0042" is decimal 42. A trailing
// space, a second sign or a space after the sign makes the text invalid.
TEST(ParseIntInRange, AcceptsWholeNumbersWithinBounds) {
  struct Case {
    std::string text;
    // Both bounds are inclusive, as the row with 1, 1 shows. The lowest int is written -2147483647
    // - 1 because 2147483648 by itself does not fit an int.
    int lo, hi;
    // Empty for text that is no number, for one out of range and for one too big for int:
    // 2147483648 must not wrap to a negative value.
    std::optional<int> value;
  } cases[] = {
      {"42", 1, 99, 42},
      {"0042", 1, 9999, 42},
      {"  7", 1, 9, 7},
      {"+5", 1, 9, 5},
      {"-3", -5, 5, -3},
      {"1", 1, 1, 1},
      {"2147483647", 0, 2147483647, 2147483647},
      {"-2147483648", -2147483647 - 1, 0, -2147483647 - 1},
      {"", 1, 9, std::nullopt},
      {"   ", 1, 9, std::nullopt},
      {"0", 1, 9999, std::nullopt},
      {"10000", 1, 9999, std::nullopt},
      {"12a", 1, 9999, std::nullopt},
      {"7 ", 1, 9, std::nullopt},
      {"+", 1, 9, std::nullopt},
      {"--5", -9, 9, std::nullopt},
      {"+-5", -9, 9, std::nullopt},
      {"- 5", -9, 9, std::nullopt},
      {"2147483648", 0, 2147483647, std::nullopt},
      {"99999999999999999999999", 0, 2147483647, std::nullopt},
      {"0x10", 0, 100, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseIntInRange(c.text, c.lo, c.hi), c.value) << "«" << c.text << "»";
  }
}

struct RecordingField final : EditField {
  explicit RecordingField(std::string t) : text(std::move(t)) {}
  std::string Text() const override { return text; }
  void SelectAll() override { calls += "select;"; }
  void Focus() override { calls += "focus;"; }
  std::string text;
  // Calls are appended in the order they come, so one comparison checks which were made, how often
  // and in what order.
  std::string calls;
};

TEST(CheckIntField, ReturnsTheNumberAndLeavesTheFieldAlone) {
  RecordingField field("0042");
  EXPECT_EQ(CheckIntField(field, 1, 9999), 42);
  // A valid number must neither move the focus nor change the selection.
  EXPECT_EQ(field.calls, "");
}

TEST(CheckIntField, SelectsAndFocusesThenRaisesTheRangeMessage) {
  for (const char* text : {"0", "10000", "12a", ""}) {
    // A new field for each text, so calls starts out empty.
    RecordingField field(text);
    try {
      CheckIntField(field, 1, 9999);
      // Reached only if CheckIntField returns normally; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no error for «" << text << "»";
    } catch (const KvizorError& error) {
      // The message is kept in CP1251 and is converted for the comparison; it names the same
      // bounds that were passed in.
      EXPECT_EQ(Utf8FromCp1251(error.Message()),
                "Недопустимое значение.\nУкажите целое число от 1 до 9999.");
      EXPECT_EQ(field.calls, "select;focus;") << text;
    }
  }
}

TEST(AddTrailingBackslash, AddsOnlyWhenMissing) {
  EXPECT_EQ(AddTrailingBackslash("C:\\test"), "C:\\test\\");
  EXPECT_EQ(AddTrailingBackslash("C:\\test\\"), "C:\\test\\");
  EXPECT_EQ(AddTrailingBackslash(""), "\\");
  // Only a backslash counts as already present, so a forward slash still gets one added.
  EXPECT_EQ(AddTrailingBackslash("/"), "/\\");
}

TEST(KeyFilters, AdmitTheirClassesAndEditKeys) {
  struct Case {
    const char* name;
    bool (*admits)(unsigned char);
    // Samples from the ends of each range. Ё and ё are listed separately because in CP1251 they
    // lie outside the run from А to я.
    std::string admitted_utf8;
    std::string refused_utf8;
  } cases[] = {
      {"number", NumberKeyAdmitted, "09\b\t", "aЯ -+.IЁ"},
      {"class", ClassKeyAdmitted, "09АяЁё\b\t", "A -IЎ"},
      {"fio", FioKeyAdmitted, "АяЁё -\b\t", "0AI.,'"},
      {"seria", SeriaKeyAdmitted, "09IVXLivxl-АяЁё\b\t", " ACMcm.Ў"},
      {"input", InputKeyAdmitted, "09АяЁё -\b\t", "AI.,_"},
  };
  for (const auto& c : cases) {
    for (char ch : Cp1251FromUtf8(c.admitted_utf8)) {
      // The cast matters where char is signed, since Cyrillic bytes are negative there. The
      // message prints the plain char, so "я", byte 0xFF, would appear as -1.
      EXPECT_TRUE(c.admits(static_cast<unsigned char>(ch))) << c.name << " byte " << int(ch);
    }
    for (char ch : Cp1251FromUtf8(c.refused_utf8)) {
      EXPECT_FALSE(c.admits(static_cast<unsigned char>(ch))) << c.name << " byte " << int(ch);
    }
  }
}

TEST(KeyFilters, RefusedKeyBeepsOnceEditKeysAlwaysPass) {
  testing::CountingBeeper beeper;
  EXPECT_TRUE(PassKey(NumberKeyAdmitted, '5'));
  EXPECT_EQ(beeper.count, 0);
  EXPECT_FALSE(PassKey(NumberKeyAdmitted, 'a'));
  EXPECT_EQ(beeper.count, 1);
  // Refuses every byte, so a passing Backspace or Tab shows that PassKey lets edit keys through
  // whatever the filter says, and without a beep.
  const KeyFilter nothing = [](unsigned char) { return false; };
  EXPECT_TRUE(PassKey(nothing, '\b'));
  EXPECT_TRUE(PassKey(nothing, '\t'));
  EXPECT_EQ(beeper.count, 1);
}

}  // namespace
}  // namespace kvizor
