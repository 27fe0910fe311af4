// The escapes that keep a picture's source in a bank header: what a header
// value cannot hold goes in and comes back byte for byte.
#include "authors/kept_source.h"

#include <gtest/gtest.h>

#include "common/cli.h"
#include "platform/cp1251.h"

namespace kvizor::tool {
namespace {

// A percent sign is escaped too, or text that already contains "%25" could not be told from an
// escape. Characters outside CP1251 go in as their UTF-8 bytes, so ∑ becomes %E2%88%91. Blanks are
// escaped only at the ends, and malformed bytes one at a time.
TEST(BankSourceKeysEscape, TextComesBackAndStaysOneReadableLine) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string stored;  // UTF-8 view of the CP1251 value
  };
  const Case cases[] = {
      {"Russian and punctuation kept", "Сколько = 7·8? «ответ»; №1", "Сколько = 7·8? «ответ»; №1"},
      {"a percent sign", "50 %", "50 %25"},
      {"line breaks and a tab", "a\r\nb\tc", "a%0D%0Ab%09c"},
      {"the header's own separators", std::string("x\x01y\x02", 4), "x%01y%02"},
      {"characters CP1251 lacks", "∑ x² 日", "%E2%88%91 x%C2%B2 %E6%97%A5"},
      {"blanks at the ends", " a b ", "%20a b%20"},
      {"malformed UTF-8", std::string("a\xFF\xD0", 3), "a%FF%D0"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = EscapedText(c.utf8);
    // EscapedText returns CP1251, so the value is converted before it is compared with the UTF-8
    // literals of the table.
    EXPECT_EQ(Utf8FromCp1251(stored), c.stored);
    // Where char is signed, Cyrillic bytes are negative and would fail the comparison without the
    // cast.
    for (const char byte : stored) EXPECT_GE(static_cast<unsigned char>(byte), 0x20);
    EXPECT_EQ(UnescapedText(stored), c.utf8);
  }
}

TEST(BankSourceKeysEscape, MalformedEscapesAreRefused) {
  // An escape is a percent sign and two hexadecimal digits: "%" and "100%" have none, "a%4" has
  // one, and G is not such a digit.
  for (const char* value : {"%", "a%4", "%G0", "100%"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(UnescapedText(value), std::nullopt);
  }
}

TEST(BankSourceKeysBase64, EveryLengthComesBackAndDamageIsRefused) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // Lengths 0 to 5 meet each remainder modulo 3, and so each form of padding. The bytes come from
  // the end of the table, 0xFB to 0xFF, where a sign extension would show. For length 0,
  // substr(256) starts exactly at the end and gives an empty string.
  for (std::size_t length = 0; length <= 5; ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(FromBase64(Base64(bytes.substr(256 - length))), bytes.substr(256 - length));
  }
  EXPECT_EQ(Base64("Man"), "TWFu");
  EXPECT_EQ(Base64("Ma"), "TWE=");
  EXPECT_EQ(FromBase64(Base64(bytes)), bytes);
  // In turn: a length that is not a multiple of four, data after padding, padding before the last
  // group, and a character outside the alphabet.
  for (const char* damaged : {"TWF", "TW=u", "TWE=TWFu", "TW!u"}) {
    SCOPED_TRACE(damaged);
    EXPECT_EQ(FromBase64(damaged), std::nullopt);
  }
}

TEST(BankSourceKeysNames, OnlyNamesInsideTheFolder) {
  for (const char* name : {"task.html", "img/a b.png", "Картинки/рис.png"})
    EXPECT_TRUE(StaysInFolder(name)) << name;
  // The check goes by the form of the name: "./a.png" is refused although it would stay in the
  // folder. Empty and absolute names, parent steps, drive letters, URLs, backslashes and line
  // breaks are refused as well.
  for (const char* name : {"", "/etc/passwd", "../up.png", "img/../../up.png", "./a.png",
                           "C:/a.png", "http://example.org/a.png", "img\\a.png", "a\nb.png"})
    EXPECT_FALSE(StaysInFolder(name)) << name;
}

TEST(BankSourceKeysEntries, ReadBackFromTheHeaderTheyAreWrittenTo) {
  const KeptSource rich{
      .rich_text = "task.html",
      .html = "<p>∑ 100%</p>\n<img src=\"img/a.png\">",
      .images = {{"img/a.png", std::string("\x89PNG\0\x01", 6)}, {"b.bmp", "BM"}}};
  // This holds a backslash and the letter n, not a line break, and must come back as those two
  // characters.
  const KeptSource text{.text = "Вопрос\\nвторая строка ∑"};
  TManual header;
  for (const auto& [section, source] : {std::pair{"Ques_001_001", rich}, {"Test", text}})
    for (const HeaderEntry& entry : KeptSourceEntries(section, source)) {
      EXPECT_TRUE(IsKeptSourceKey(entry.key)) << entry.key;
      header.WriteString(entry.section, entry.key, entry.value);
    }
  // A section with only an ordinary key shows that KeptSourceOf gives no value when a section
  // exists but keeps no source.
  header.WriteString("Ques_001_002", "Answer", "1");

  // The section was written as "Ques_001_001"; the lookup must find it whatever the letter case.
  const auto back = KeptSourceOf(header, "ques_001_001");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rich_text, rich.rich_text);
  EXPECT_EQ(back->html, rich.html);
  EXPECT_EQ(back->images, rich.images);
  const auto instruction = KeptSourceOf(header, "Test");
  ASSERT_TRUE(instruction);
  EXPECT_EQ(instruction->text, text.text);
  EXPECT_TRUE(instruction->rich_text.empty());
  EXPECT_FALSE(KeptSourceOf(header, "Ques_001_002").has_value()) << "a section keeping none";
  // "Sour" is only the beginning of the kept keys' common prefix and must not be taken for one of
  // them.
  for (const char* key : {"Answer", "Census", "Param1", "Sour"})
    EXPECT_FALSE(IsKeptSourceKey(key)) << key;
}

// A damaged source is an exception, unlike a section that keeps none, which gives an empty
// optional. In the image cases the name and HTML are valid, so the failure comes from the image
// entry itself.
TEST(BankSourceKeysEntries, DamagedOrEscapingValuesAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const Case cases[] = {
      {"a bad escape", {{"SourceText", "50%"}}},
      {"HTML without its name's file", {{"SourceRichText", "a.html"}}},
      {"a name climbing out", {{"SourceRichText", "../a.html"}, {"SourceHtml", "x"}}},
      {"an image outside",
       {{"SourceRichText", "a.html"},
        {"SourceHtml", "x"},
        {"SourceImage1", "/tmp/a.png"},
        {"SourceImageData1", "TWFu"}}},
      {"broken image data",
       {{"SourceRichText", "a.html"},
        {"SourceHtml", "x"},
        {"SourceImage1", "a.png"},
        {"SourceImageData1", "T!Fu"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new header for each case keeps the entries of one from completing or spoiling the next.
    TManual header;
    for (const auto& [key, value] : c.entries) header.WriteString("Ques_001_001", key, value);
    EXPECT_THROW(KeptSourceOf(header, "Ques_001_001"), Failure);
  }
}

}  // namespace
}  // namespace kvizor::tool
