/*
 * Checks the threshold tables used to convert scores, both the built-in ones and those parsed from
 * text. One reference row per table is written out in full, and the rows of the other codes are
 * checked against it by a rule, which avoids repeating them here. The parser tests build their
 * input with RowText, so a case can differ from a valid row in a single point.
 */
#include "testwindow/score_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace kvizor {
namespace {

// The two reference rows, as published with the tables.
const ScoreRow kReferenceA = {
    67,   134,  201,  201,  201,  402,  403,  703,  703,  703,  904,  905,  905,  1105, 1106,
    1306, 1307, 1308, 1608, 1609, 1610, 1810, 1811, 2011, 2012, 2013, 2213, 2214, 2413, 2415,
    2416, 2716, 2717, 2719, 2919, 2920, 3120, 3121, 3122, 3322, 3323, 3324, 3625, 3826, 4028,
    4031, 4232, 4433, 4734, 4936, 4939, 5140, 5342, 5643, 5647, 5846, 5848, 6049, 6250, 6252,
    6454, 6745, 6757, 6958, 6962, 7163, 7364, 7367, 7668, 7869, 7871, 7872, 8071, 8074, 8075,
    8274, 8276, 8277, 8475, 8479, 8479, 8779, 8782, 8784, 8967, 8985, 8986, 8987, 9188, 9190,
    9190, 9391, 9391, 9392, 9694, 9694, 9695, 9897, 9898, 10000};
// It differs from the A row from the second threshold on (133, not 134), so a mix-up of the two
// tables would be noticed.
const ScoreRow kReferenceB = {
    67,   133,  200,  201,  201,  202,  401,  402,  403,  703,  704,  705,  904,  905,  906,
    1106, 1106, 1305, 1307, 1308, 1607, 1608, 1609, 1809, 1810, 1811, 2010, 2012, 2013, 2212,
    2213, 2214, 2414, 2415, 2416, 2716, 2717, 2718, 2918, 2919, 2919, 3118, 3121, 3322, 3324,
    3624, 3825, 3827, 4028, 4030, 4231, 4431, 4434, 4436, 4734, 4737, 4937, 5136, 5140, 5340,
    5342, 5643, 5645, 5846, 5848, 6049, 6052, 6252, 6453, 6455, 6755, 6758, 6959, 6960, 6961,
    7162, 7164, 7364, 7367, 7667, 7670, 7870, 8070, 8073, 8274, 8276, 8477, 8479, 8780, 8783,
    8985, 8986, 9187, 9189, 9392, 9392, 9695, 9695, 9898, 10000};

// Comparing whole sets of codes reveals a missing row and an unexpected one alike.
std::set<std::int32_t> CodesOf(const std::map<std::int32_t, ScoreRow>& rows) {
  std::set<std::int32_t> codes;
  for (const auto& entry : rows) codes.insert(entry.first);
  return codes;
}

TEST(ScoreTablesTest, BuiltInTablesHoldTheUsedCodes) {
  const ScoreTables& tables = BuiltInScoreTables();
  EXPECT_EQ(CodesOf(tables.a), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12}));
  EXPECT_EQ(CodesOf(tables.b), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 14, 15, 16}));
  EXPECT_EQ(tables.a.at(1), kReferenceA);
  EXPECT_EQ(tables.b.at(1), kReferenceB);
}

// A threshold is the reference value plus 4 for each code above 1. Code 12 of table A therefore
// starts at 67 + 44 = 111, and code 16 of table B at 67 + 60 = 127, still within the bounds on the
// first threshold.
TEST(ScoreTablesTest, EveryRowIsWellFormedAndFollowsTheRule) {
  const ScoreTables& tables = BuiltInScoreTables();
  for (const auto* rows : {&tables.a, &tables.b}) {
    const ScoreRow& reference = rows == &tables.a ? kReferenceA : kReferenceB;
    for (const auto& [code, row] : *rows) {
      EXPECT_TRUE(std::is_sorted(row.begin(), row.end())) << code;
      EXPECT_EQ(row.back(), 10000) << code;
      EXPECT_GE(row.front(), 67) << code;
      EXPECT_LE(row.front(), 134) << code;
      // The loop stops before the last threshold, which stays at 10000 in all rows and does not
      // shift with the code.
      for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        ASSERT_EQ(row[i], reference[i] + 4 * (code - 1)) << code << " threshold " << i;
      }
    }
  }
}

TEST(ScoreTablesTest, FindsRowsByTableAndCode) {
  ASSERT_NE(FindScoreRow(ScoreTable::A, 1), nullptr);
  EXPECT_EQ(*FindScoreRow(ScoreTable::A, 1), kReferenceA);
  // Code 14 exists in table B only, so the lookup must respect the table; codes 10 and 0 are in
  // neither and give a null pointer.
  EXPECT_EQ(FindScoreRow(ScoreTable::A, 14), nullptr);
  EXPECT_NE(FindScoreRow(ScoreTable::B, 14), nullptr);
  EXPECT_EQ(FindScoreRow(ScoreTable::B, 10), nullptr);
  EXPECT_EQ(FindScoreRow(ScoreTable::B, 0), nullptr);
}

// A row header and `count` thresholds 1..count, ten to a line.
std::string RowText(const std::string& header, int count, int last = 0) {
  std::ostringstream text;
  text << header << "\n";
  for (int i = 1; i <= count; ++i) {
    // A nonzero `last` replaces the final threshold, which is how the 65536 and -5 cases are made
    // without changing the count.
    text << (i == count && last != 0 ? last : i) << (i % 10 == 0 ? "\n" : " ");
  }
  // The extra newline ends an unfinished line, as with 99 thresholds, so that text appended by a
  // case starts on its own line. After 100 thresholds it leaves a blank line, which the parser has
  // to skip.
  return text.str() + "\n";
}

TEST(ParseScoreTablesTest, ReadsRowsOverSeveralLinesWithComments) {
  // Covers a comment on its own line, a blank line, and a comment behind a header.
  const std::string text = "# tables\n\n" + RowText("A 3:  # third", 100) + RowText("B 12:", 100);
  const std::optional<ScoreTables> tables = ParseScoreTables(text);
  ASSERT_TRUE(tables.has_value());
  ASSERT_EQ(tables->a.count(3), 1u);
  EXPECT_EQ(tables->a.at(3)[0], 1);
  EXPECT_EQ(tables->a.at(3)[99], 100);
  EXPECT_EQ(CodesOf(tables->b), (std::set<std::int32_t>{12}));
}

// One bad spot refuses the whole text, even after a valid row, as with the unknown table C. A
// repeated code is refused although both rows are identical, and 65536 is the first value past 16
// bits. In the last word case "ten" stands where the hundredth number belongs.
TEST(ParseScoreTablesTest, RefusesMalformedData) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"short row", RowText("A 1:", 99)},
      {"long row", RowText("A 1:", 101)},
      {"threshold beyond 16 bits", RowText("A 1:", 100, 65536)},
      {"repeated code", RowText("A 1:", 100) + RowText("A 1:", 100)},
      {"numbers before any row", "1 2 3\n" + RowText("A 1:", 100)},
      {"unknown table", RowText("A 1:", 100) + RowText("C 2:", 100)},
      {"code not a number", RowText("B x:", 100)},
      {"header without colon", RowText("B 2", 100)},
      {"word among numbers", RowText("A 1:", 99) + "ten\n"},
      {"negative threshold", RowText("A 1:", 100, -5)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseScoreTables(c.text).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace kvizor
