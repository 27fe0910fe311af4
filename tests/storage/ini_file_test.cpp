#include "storage/ini_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

TEST(ParseIni, SectionsAndEntriesWithTheirLines) {
  const IniText text = ParseIni(
      "\xEF\xBB\xBF; a comment\r\n"
      "[ Bank ]\r\n"
      "  Counter = 40  \r\n"
      "\n"
      "# another comment\n"
      "[Task_001]\n"
      "Text=a;b #c = d\n"
      "Empty=");
  ASSERT_EQ(text.sections.size(), 2u);
  EXPECT_EQ(text.sections[0].name, "Bank");
  EXPECT_EQ(text.sections[0].line, 2);
  ASSERT_EQ(text.sections[0].entries.size(), 1u);
  EXPECT_EQ(text.sections[0].entries[0].key, "Counter");
  EXPECT_EQ(text.sections[0].entries[0].value, "40");
  EXPECT_EQ(text.sections[0].entries[0].line, 3);
  ASSERT_EQ(text.sections[1].entries.size(), 2u);
  EXPECT_EQ(text.sections[1].entries[0].value, "a;b #c = d");
  EXPECT_EQ(text.sections[1].entries[1].value, "");
  EXPECT_EQ(text.sections[1].entries[1].line, 8);
  EXPECT_TRUE(text.faults.empty());
}

// Entries wait until the file is read before they go into their sections;
// each must still land in the section above it, past empty and repeated ones.
TEST(ParseIni, EachEntryStaysWithTheSectionAboveIt) {
  const IniText text = ParseIni(
      "[a]\nk=1\nm=2\n"
      "[empty]\n"
      "[b]\n; a comment\nnot an entry\nk=3\n"
      "[a]\nk=4\n");
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"a", {"1", "2"}}, {"empty", {}}, {"b", {"3"}}, {"a", {"4"}}};
  ASSERT_EQ(text.sections.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const IniSection& section = text.sections[i];
    EXPECT_EQ(section.name, expected[i].first) << i;
    std::vector<std::string> values;
    for (const IniEntry& entry : section.entries) values.push_back(entry.value);
    EXPECT_EQ(values, expected[i].second) << section.name << " at " << i;
  }
  EXPECT_EQ(text.sections[3].entries.at(0).line, 10);
}

TEST(ParseIni, LongLinesAreReadWhole) {
  const std::string value(100000, 'x');
  const IniText text = ParseIni("[a]\nk=" + value + "\n");
  ASSERT_NE(text.Find("a", "k"), nullptr);
  EXPECT_EQ(text.Find("a", "k")->value, value);
}

TEST(ParseIni, FaultsAreReportedInLineOrderAndSkipped) {
  const IniText text = ParseIni(
      "early=1\n"
      "[open\n"
      "[]\n"
      "[s]\n"
      "no equals sign\n"
      "=no key\n"
      "bytes=\xCF\xF0\n"
      "ok=1\n");
  const std::vector<std::pair<IniFault, int>> expected = {
      {IniFault::kKeyOutsideSection, 1}, {IniFault::kBadHeader, 2},   {IniFault::kBadHeader, 3},
      {IniFault::kNotKeyValue, 5},       {IniFault::kNotKeyValue, 6}, {IniFault::kNotUtf8, 7}};
  ASSERT_EQ(text.faults.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(text.faults[i].fault, expected[i].first) << i;
    EXPECT_EQ(text.faults[i].line, expected[i].second) << i;
  }
  EXPECT_EQ(text.faults[3].text, "no equals sign");
  // A line that is not UTF-8 is still read, byte for byte.
  ASSERT_NE(text.Find("s", "bytes"), nullptr);
  EXPECT_EQ(text.Find("s", "bytes")->value, "\xCF\xF0");
  EXPECT_NE(text.Find("s", "ok"), nullptr);
}

// One encoding for the whole file: a single line that is not UTF-8 makes
// all of it CP1251, and lines of non-ASCII UTF-8 beside it are worth a word.
TEST(ParseIni, TheEncodingIsDecidedOncePerFile) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
    int mixed_line;
  };
  const Case cases[] = {
      {"ASCII", "[a]\nk=v\n", true, 0},
      {"D0 B8 alone is UTF-8", "[a]\nk=\xD0\xB8\n", true, 0},
      {"CP1251 among ASCII", "[a]\nk=\xCF\xF0\n", false, 0},
      {"D0 B8 beside CP1251", "[a]\n; \xCF\xF0\nk=\xD0\xB8\n", false, 2},
      {"the first line not UTF-8 is named", "[a]\nk=\xD0\xB8\nj=\xCF\xF0\nl=\xFF\n", false, 3},
  };
  for (const Case& c : cases) {
    const IniText text = ParseIni(c.bytes);
    EXPECT_EQ(text.utf8, c.utf8) << c.what;
    EXPECT_EQ(text.mixed_line, c.mixed_line) << c.what;
  }
}

TEST(IniTextFind, NamesIgnoreCaseAndTheFirstSectionCounts) {
  const IniText text = ParseIni("[Passwd]\nKey=1\nkey=2\n[PASSWD]\nother=3\n");
  ASSERT_NE(text.Find("passwd", "KEY"), nullptr);
  EXPECT_EQ(text.Find("passwd", "KEY")->value, "1");
  EXPECT_EQ(text.Find("passwd", "other"), nullptr);
  EXPECT_EQ(text.Find("passw", "key"), nullptr);
  EXPECT_EQ(text.Find("passwd", "ke"), nullptr);
}

// Only a regular file of a settings file's size is read; a pipe left in a
// shared folder must fail at once rather than wait for a writer, and a
// huge file must not be swallowed whole.
TEST(ReadIniFile, OnlyARegularFileOfModestSizeIsRead) {
  testing::ScratchDir dir;
  dir.WriteFile("kvizor.ini", "[passwd]\npassword=x\n");
  ASSERT_EQ(::mkfifo(dir.Path("fifo.ini").c_str(), 0644), 0);
  fs::create_directory(dir.Path("folder.ini"));
  const std::string huge = dir.WriteFile("huge.ini", "");
  fs::resize_file(huge, kMaxIniFile + 1);
  IniText text;
  ASSERT_TRUE(ReadIniFile(dir.Path("kvizor.ini"), text));
  EXPECT_EQ(text.Find("passwd", "password")->value, "x");
  for (const char* name : {"missing.ini", "fifo.ini", "folder.ini", "huge.ini"}) {
    SCOPED_TRACE(name);
    IniText untouched;
    untouched.sections.push_back({"kept", 1, {}});
    EXPECT_FALSE(ReadIniFile(dir.Path(name), untouched));
    EXPECT_EQ(untouched.sections.size(), 1u);
  }
}

}  // namespace
}  // namespace kvizor
