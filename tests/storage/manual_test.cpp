/*
 * Checks the ordered store of sections and key=value lines from the bottom up: key comparison,
 * line search, reads and writes, integer parsing and the saved byte form. In that form \x01 ends a
 * section name and \x02 ends a line. Serialised and Load pass a store through a memory stream, so
 * comparing two stores as bytes also compares their order and spelling. Several tests put one
 * store through a chain of calls where a later result depends on the state left by earlier ones,
 * so their steps cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "storage/manual.h"

namespace kvizor {
namespace {

std::string Serialised(const TManual& manual) {
  TMemoryStream stream;
  manual.SaveToStream(stream);
  return stream.bytes;
}

// Only the bytes are set and the stream position is left as constructed, so loading starts at the
// first byte.
void Load(TManual& manual, const std::string& bytes) {
  TMemoryStream stream;
  stream.bytes = bytes;
  manual.LoadFromStream(stream);
}

// Reduces a comparison result to -1, 0 or 1, so the tests rely on its sign and not on its size.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

TEST(KeyOrder, ComparesLettersOfEitherCaseAlike) {
  struct Case {
    std::string a, b;
    int sign;
  };
  // The Cyrillic rows pin an alphabetical order rather than one by byte value: in CP1251 ё lies
  // outside the run of а to я, yet it must sort between е and ж.
  const std::vector<Case> cases = {
      {"Step", "STEP", 0},
      {"step", "Stepa", -1},
      {"Clip_010", "clip_009", 1},
      {"Фамилия"_cp, "ФАМИЛИЯ"_cp, 0},
      {"ёлка"_cp, "ЁЛКА"_cp, 0},
      {"еж"_cp, "ёж"_cp, -1},  // ё right after е ...
      {"ёж"_cp, "жж"_cp, -1},  // ... and before ж
      {"яблоко"_cp, "Яблоко"_cp, 0},
      {"Ђ"_cp, "ђ"_cp, 0},
      {"", "a", -1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareKeys(c.a, c.b)), c.sign)
        << Utf8FromCp1251(c.a) << " vs " << Utf8FromCp1251(c.b);
    // Swapping the arguments must flip the sign; an order without this symmetry could not keep a
    // list sorted.
    EXPECT_EQ(Sign(CompareKeys(c.b, c.a)), -c.sign)
        << Utf8FromCp1251(c.b) << " vs " << Utf8FromCp1251(c.a);
  }
}

TEST(FinderSearch, GivesTheLineOrTheInsertionPoint) {
  TFinder finder;
  // Insert is given the position and each line goes to the end, so the literals must already be in
  // key order for Search to work.
  for (const char* line : {"Alpha=1", "Gamma=3", "Omega=9"}) finder.Insert(finder.Count(), line);
  struct Case {
    std::string text;
    bool found;
    int index;
  };
  // The text is matched up to and including its equals sign: "GAMMA=x" finds "Gamma=3" although
  // the values differ, while "Gamma" without the sign finds nothing. A miss gives the index where
  // the line belongs: "Beta=" falls between Alpha at 0 and Gamma at 1, so it gets 1, and "Zeta="
  // gets 3, the line count.
  const std::vector<Case> cases = {
      {"alpha=", true, 0}, {"GAMMA=x", true, 1}, {"Omega=", true, 2}, {"Beta=", false, 1},
      {"Zeta=", false, 3}, {"A=", false, 0},     {"Gam=", false, 1},  {"Gamma", false, 1},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a search that leaves the index unset fails the test.
    int index = -1;
    EXPECT_EQ(finder.Search(c.text, index), c.found) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
  int index = -1;
  EXPECT_FALSE(TFinder().Search("x", index));
  EXPECT_EQ(index, 0);
}

TEST(ManualStore, ReadsWhatWasWrittenWhateverTheLetterCase) {
  TManual manual;
  EXPECT_EQ(manual.ReadString("Info", "Step", "none"), "none");
  EXPECT_EQ(manual.ReadInteger("Info", "Step", -5), -5);
  manual.WriteString("Info", "Step", "11");
  // The value holds an equals sign itself; the line "Formula=a=b" must be split at the first one.
  manual.WriteString("Info", "Formula", "a=b");
  manual.WriteString("Info", "Empty", "");
  manual.WriteInteger("Reg", "Host", -3);
  EXPECT_EQ(manual.ReadString("INFO", "step", "none"), "11");
  EXPECT_EQ(manual.ReadString("Info", "Formula", "none"), "a=b");
  EXPECT_EQ(manual.ReadString("Info", "Empty", "none"), "");
  // An empty value counts as present for ReadString, which returns "" and not the default, but it
  // is no number, so ReadInteger falls back to 8.
  EXPECT_EQ(manual.ReadInteger("Info", "Empty", 8), 8);
  EXPECT_EQ(manual.ReadString("Reg", "Host", ""), "-3");
  // A mere prefix of the stored key "Step" must not match.
  EXPECT_EQ(manual.ReadString("Info", "Ste", "none"), "none");
  EXPECT_EQ(manual.ReadString("Missing", "Step", "none"), "none");
  // A read that missed must not make the next read of another section miss.
  EXPECT_EQ(manual.ReadInteger("Reg", "Host", 0), -3);
}

TEST(ManualStore, RewritingAKeyKeepsOneLine) {
  TManual manual;
  manual.WriteString("Info", "Step", "1");
  manual.WriteString("Info", "STEP", "2");
  ASSERT_EQ(manual.SectionCount(), 1);
  EXPECT_EQ(manual.KeyList(0)->Count(), 1);
  EXPECT_EQ(manual.ReadString("Info", "Step", ""), "2");
}

// The section caches must never change a result: alternate sections, insert
// new ones in front of the cached index, and clear.
TEST(ManualStore, SectionCachesFollowInsertionsAndClear) {
  TManual manual;
  manual.WriteString("M", "k", "m");
  EXPECT_EQ(manual.ReadString("M", "k", ""), "m");
  // A sorts before M and is inserted at index 0. A cached index 0 for M would now point at A.
  manual.WriteString("A", "k", "a");  // M moves from index 0 to 1
  EXPECT_EQ(manual.ReadString("A", "k", ""), "a");
  manual.WriteString("B", "k", "b");
  // The order is now A, B, M, so M has moved on to index 2 since it was last read.
  EXPECT_EQ(manual.ReadString("M", "k", ""), "m");
  manual.WriteString("M", "j", "mj");
  // Only M has the key j. A cache still pointing at M would return "mj" here.
  EXPECT_EQ(manual.ReadString("A", "j", "none"), "none");
  manual.Clear();
  EXPECT_EQ(manual.SectionCount(), 0);
  // After Clear a remembered section would refer to a list that no longer exists, so the lookup
  // has to miss and give the default.
  EXPECT_EQ(manual.ReadString("M", "k", "gone"), "gone");
  manual.WriteString("Z", "k", "z");
  EXPECT_EQ(manual.ReadString("Z", "k", ""), "z");
}

TEST(ManualStore, KeyListsCanBeExchangedBetweenSections) {
  TManual manual;
  manual.WriteString("Clip_001", "Resp", "1");
  manual.WriteString("Clip_002", "Resp", "2");
  // SetKeyList puts a list in place and hands back the one it replaces. Section 0 is left without
  // a list, its old one goes to section 1, and the list that comes out of there fills section 0.
  // Reading section 0 before the last call would meet the null list. The names stay put, so only
  // the contents change places.
  auto first = manual.SetKeyList(0, nullptr);
  auto second = manual.SetKeyList(1, std::move(first));
  manual.SetKeyList(0, std::move(second));
  EXPECT_EQ(manual.SectionName(0), "Clip_001");
  EXPECT_EQ(manual.ReadString("Clip_001", "Resp", ""), "2");
  EXPECT_EQ(manual.ReadString("Clip_002", "Resp", ""), "1");
}

TEST(StoredInteger, ParsesDecimalAndHexOrGivesTheDefault) {
  struct Case {
    std::string text;
    std::int32_t expected;
  };
  // No valid row parses to -99, so a result of -99 can only be the default.
  constexpr std::int32_t kDefault = -99;
  // Leading spaces are skipped, but a tab or a trailing space makes the text invalid. Decimal text
  // must fit a signed 32-bit integer, while hexadecimal may fill all 32 bits and is then taken as
  // signed: "$FFFFFFFF" gives -1, and the nine digits of "$123456789" give the default. A sign
  // before a hexadecimal prefix is refused.
  const std::vector<Case> cases = {
      {"  42", 42},
      {"-7", -7},
      {"+7", 7},
      {"0", 0},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x7fffffff", 2147483647},
      {"0XFF", 255},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", kDefault},
      {"-2147483649", kDefault},
      {"9999999999", kDefault},
      {"$123456789", kDefault},
      {"12a", kDefault},
      {"", kDefault},
      {"   ", kDefault},
      {"-", kDefault},
      {"$", kDefault},
      {"0x", kDefault},
      {"-$1F", kDefault},
      {"42 ", kDefault},
      {"\t42", kDefault},
      {"4 2", kDefault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseStoredInteger(c.text, kDefault), c.expected) << '"' << c.text << '"';
  }
}

TEST(ManualSerialised, WritesTheExampleByteForByte) {
  TManual manual;
  manual.WriteString("Info", "Step", "11");
  manual.WriteString("Info", "Host", "5");
  // Host comes before Step although it was written later, because lines are kept in key order. The
  // length is 4 + 1 for the name, 6 + 1 for "Host=5" and 7 + 1 for "Step=11", 20 in all.
  const std::string expected("Info\x01Host=5\x02Step=11\x02", 20);
  EXPECT_EQ(Serialised(manual), expected);
  EXPECT_EQ(Serialised(TManual()), "");
}

TEST(ManualSerialised, SavingWritesAtTheStreamPosition) {
  TManual manual;
  manual.WriteString("S", "k", "v");
  TMemoryStream stream;
  stream.bytes = "abcdefghij";
  stream.position = 2;
  manual.SaveToStream(stream);
  // The six saved bytes overwrite "cdefgh" from position 2 and leave the position at 8; "ij"
  // stays, so saving does not cut the stream off at its end.
  EXPECT_EQ(stream.bytes, std::string("abS\x01k=v\x02ij", 10));
  EXPECT_EQ(stream.position, 8u);
}

TEST(ManualSerialised, RoundTripGivesIdenticalBytes) {
  TManual manual;
  manual.WriteString("Info", "Host", "5");
  manual.WriteString("Formular", "Fio", "Иванов Иван"_cp);
  // Line breaks and further equals signs are plain data in a value; only \x01 and \x02 separate.
  manual.WriteString("Clip_001", "Resp", "line\nbreak = kept");
  manual.WriteString("Clip_000", "Empty", "");
  const std::string bytes = Serialised(manual);
  TManual copy;
  Load(copy, bytes);
  EXPECT_EQ(Serialised(copy), bytes);
  EXPECT_EQ(copy.ReadString("formular", "FIO", ""), "Иванов Иван"_cp);
}

TEST(ManualSerialised, LoadingOrdersMergesAndDrops) {
  struct Case {
    const char* name;
    std::string input;
    std::string saved;
  };
  using std::string_literals::operator""s;
  // The literals are split after \x01 and \x02 because a hexadecimal escape takes in every hex
  // digit that follows: "\x01B" would be the single byte 0x1B. In the merging case the section
  // keeps its first spelling, S, while the later line replaces the earlier one whole, so "A=3"
  // brings its own capital letter.
  const std::vector<Case> cases = {
      {"lines are put in order",
       "Info\x01"
       "B=2\x02"
       "A=1\x02"s,
       "Info\x01"
       "A=1\x02"
       "B=2\x02"s},
      {"sections are put in order",
       "Z\x01"
       "A\x01"s,
       "A\x01"
       "Z\x01"s},
      {"a repeated section merges, the later key wins",
       "S\x01"
       "a=1\x02"
       "b=2\x02"
       "T\x01"
       "s\x01"
       "A=3\x02"s,
       "S\x01"
       "A=3\x02"
       "b=2\x02"
       "T\x01"s},
      {"text after the last separator is dropped",
       "S\x01"
       "a=1\x02"
       "tail"s,
       "S\x01"
       "a=1\x02"s},
      {"empty input", ""s, ""s},
      {"a line before any section joins the next name",
       "a=1\x02"
       "S\x01"s,
       "a=1\x02S\x01"s},
  };
  for (const auto& c : cases) {
    TManual manual;
    // Loading must replace what the store held, so this section may not appear in any of the
    // expected results.
    manual.WriteString("Old", "k", "v");
    Load(manual, c.input);
    EXPECT_EQ(Serialised(manual), c.saved) << c.name;
  }
}

// Loading must give the store that writing the same lines one after another
// gives, whatever their order: sorted, merged, the later of equal keys kept.
TEST(ManualSerialised, LoadingAnyOrderEqualsWritingLineByLine) {
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < 3000; ++i) {
    // Section and key names repeat, in other letter cases too.
    const std::string section = (i % 3 ? "Clip_" : "CLIP_") + std::to_string(i % 700);
    // Section numbers come round after 700 entries, so a section collects its lines from four or
    // five places in the input. Its spelling changes as well: entry 0 names CLIP_0 and entry 700
    // names Clip_0.
    const std::string key = (i % 5 ? "Key" : "KEY") + std::to_string(i % 11);
    entries.push_back({section, key, std::to_string(i)});
  }
  // Ascending, reversed and, once shuffled below, mixed order. The fixed seed lets a failing order
  // be produced again.
  std::vector<std::vector<Entry>> orders = {entries, {entries.rbegin(), entries.rend()}, entries};
  std::mt19937 shuffle(20261215);
  std::shuffle(orders[2].begin(), orders[2].end(), shuffle);
  for (const auto& order : orders) {
    TManual written;
    std::string bytes;
    for (const Entry& entry : order) {
      written.WriteString(entry.section, entry.key, entry.value);
      // The section name is repeated before every line, so the loader has to merge sections
      // throughout and cannot rely on finding their lines together.
      bytes += entry.section + "\x01" + entry.key + "=" + entry.value + "\x02";
    }
    TManual loaded;
    Load(loaded, bytes);
    EXPECT_EQ(Serialised(loaded), Serialised(written));
  }
}

TEST(ManualSerialised, LoadingStartsAtThePositionAndReadsToTheEnd) {
  TMemoryStream stream;
  stream.bytes = std::string("junk\x01x=1\x02S\x01k=v\x02", 15);
  // "junk", \x01, "x=1" and \x02 take up bytes 0 to 8, so the section S starts at 9.
  stream.position = 9;
  TManual manual;
  manual.LoadFromStream(stream);
  EXPECT_EQ(stream.position, stream.Size());
  EXPECT_EQ(Serialised(manual), std::string("S\x01k=v\x02", 6));

  // With nothing left to read, loading still empties the store filled above.
  stream.position = stream.Size();
  manual.LoadFromStream(stream);
  EXPECT_EQ(manual.SectionCount(), 0);
}

}  // namespace
}  // namespace kvizor
