/*
 * Checks scoring from its smallest step to the whole: upper-casing, matching a response against
 * the answer key, converting a percentage through the threshold tables, and scoring a clip in the
 * log. ScoreClip reads the answer, response and worth of a clip and writes Comp, Mark, OurB and
 * Ball back beside them. Its totals build on the clips before, so clips have to be scored in
 * ascending order. Expected values are rounded percentages, and they may pass 100.
 */
#include "testwindow/scoring.h"

#include <gtest/gtest.h>

#include "bank_builder.h"
#include "platform/cp1251.h"
#include "shell/master.h"

namespace kvizor {
namespace {

using testing::MakeUniformBank;

// The function works on CP1251 bytes, so text is converted on the way in and back again for
// readable failures. The cases include Cyrillic letters outside the Russian alphabet, and signs
// that must stay as they are.
TEST(UpperCp1251Test, UpperCasesLatinAndCyrillicLetters) {
  struct Case {
    const char* text;  // UTF-8
    const char* upper;
  } cases[] = {
      {"мир", "МИР"},       {"ёжик Ёлка", "ЁЖИК ЁЛКА"}, {"abc XYZ", "ABC XYZ"},
      {"їєіґўђ", "ЇЄІҐЎЂ"}, {"12-3 =.,", "12-3 =.,"},   {"ЯЮЭ", "ЯЮЭ"},
      {"№«»", "№«»"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromCp1251(UpperCp1251(Cp1251FromUtf8(c.text))), c.upper) << c.text;
  }
}

// A single "=" separates alternatives and "==" stands for a literal one, read from the left:
// "a===b" offers "a=" and "b". Case is ignored, but spaces and the order of digits count. An empty
// response matches nothing, even where the key has an empty alternative, as in "a=".
TEST(MatchAnswerTest, ResponseMustEqualOneAlternative) {
  struct Case {
    const char* key;  // UTF-8
    const char* response;
    std::int32_t expected;
  } cases[] = {
      {"1=2", "1", 1},    {"1=2", "2", 1},       {"1=2", "12", 0},  {"1=2", "1=2", 0},
      {"a==b", "A=B", 1}, {"a==b", "a", 0},      {"a==b", "b", 0},  {"a===b", "A=", 1},
      {"a===b", "b", 1},  {"a====b", "a==b", 1}, {"мир", "МИР", 1}, {"мир", "Мир", 1},
      {"мир", "мир ", 0}, {"ёж", "ЁЖ", 1},       {"", "", 0},       {"", "x", 0},
      {"a=", "", 0},      {"=a", "", 0},         {"a==", "", 0},    {"a=b=", "", 0},
      {"a=", "A", 1},     {"a=b", "", 0},        {"3", "3", 1},     {"3", "", 0},
      {"135", "135", 1},  {"135", "13", 0},      {"135", "531", 0}, {"Москва=Moscow", "MOSCOW", 1},
      {"2 3", "23", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchAnswer(Cp1251FromUtf8(c.key), Cp1251FromUtf8(c.response)), c.expected)
        << "key '" << c.key << "', response '" << c.response << "'";
  }
}

// The key is a * 100 plus the last two digits of r, and the result is the number of thresholds not
// above it. For 50 and 60 the key is 5060: in row A the 51st threshold is 4939 and the 52nd is
// 5140, which gives 51. Without a row r comes back unchanged, even 130.
TEST(ConvertScoreTest, ThresholdsOfTheReferenceRow) {
  struct Case {
    ScoreTable table;
    std::int32_t code, a, r, expected;
  } cases[] = {
      {ScoreTable::A, 1, 50, 60, 51},
      {ScoreTable::A, 1, 30, 25, 36},
      {ScoreTable::A, 1, 99, 99, 99},
      {ScoreTable::B, 1, 50, 60, 57},
      {ScoreTable::A, 1, 0, 66, 0},
      {ScoreTable::A, 1, 0, 67, 1},     // first threshold 67
      {ScoreTable::A, 1, 30, 130, 36},  // 130 enters as 30
      {ScoreTable::A, 1, 30, 100, 36},  // 100 enters as 0: key 3000
      {ScoreTable::A, 3, 50, 60, 51},
      {ScoreTable::A, 10, 50, 60, 60},  // no row: unchanged
      {ScoreTable::A, 11, 50, 130, 130},
      {ScoreTable::B, 13, 50, 60, 60},
      {ScoreTable::B, 16, 0, 0, 0},
      {ScoreTable::A, -1, 50, 60, 60},  // a negative code matches no row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertScore(c.table, c.code, c.a, c.r), c.expected)
        << (c.table == ScoreTable::A ? "A" : "B") << c.code << " a=" << c.a << " r=" << c.r;
  }
}

TEST(ConvertScoreTest, EveryRowGivesAllForFullMarksAndNothingForNone) {
  for (ScoreTable table : {ScoreTable::A, ScoreTable::B}) {
    const auto& rows = table == ScoreTable::A ? BuiltInScoreTables().a : BuiltInScoreTables().b;
    for (const auto& [code, row] : rows) {
      EXPECT_EQ(ConvertScore(table, code, 0, 0), 0) << code;
      for (std::int32_t r = 0; r < 100; ++r) {
        // With a = 100 the key is at least 10000 and reaches all the thresholds whatever r is;
        // with both at 0 it stays below the first one.
        ASSERT_EQ(ConvertScore(table, code, 100, r), 100) << code << " r=" << r;
      }
    }
  }
}

// Markers in the comment choose the tables, the last two digits of the subject choose the row, and
// the mark is taken as a share of the bank's 10 tasks. With both markers, mark 2 and no points,
// the key 2000 gives 23 in table A; the key 2023 then gives 29 in table B, while B alone gives 26
// for 2000. With maximum 0 the percentage is 0, but the key 5000 still converts to 51.
TEST(PercentScoreTest, PlainAndConvertedScores) {
  struct Case {
    const char* what;
    std::int32_t subject;
    const char* comment;  // UTF-8
    std::int32_t mark, points, maximum, expected;
  } cases[] = {
      {"plain percentage", 101, "", 5, 60, 100, 60},
      {"rounded half up", 1, "", 1, 1, 8, 13},
      {"no maximum", 1, "", 3, 5, 0, 0},
      {"negative maximum", 1, "", 3, 5, -4, 0},
      {"above the planned maximum", 1, "", 9, 130, 100, 130},
      {"table A", 101, "Физика 11 кл. (абитур.)", 5, 60, 100, 51},
      {"table B", 201, "(ЛУМ-2002) математика", 5, 60, 100, 57},
      {"both: B converts A's result", 1, "11 кл. (абитур.) (ЛУМ-2002)", 2, 0, 100, 29},
      {"only B for the same numbers", 1, "(ЛУМ-2002)", 2, 0, 100, 26},
      {"code 10 has no row", 110, "11 кл. (абитур.)", 5, 60, 100, 60},
      {"negative subject", -101, "11 кл. (абитур.)", 5, 60, 100, 60},
      {"marker is case-sensitive", 101, "11 КЛ. (АБИТУР.)", 5, 60, 100, 60},
      {"no maximum still converted", 101, "11 кл. (абитур.)", 5, 60, 0, 51},
  };
  for (const Case& c : cases) {
    auto bank = MakeUniformBank(c.subject, 0, 10, 1);
    bank->Comment = Cp1251FromUtf8(c.comment);
    EXPECT_EQ(PercentScore(*bank, c.mark, c.points, c.maximum), c.expected) << c.what;
  }
}

// The share of right answers needs a task count to divide by, so with none the plain 60 is
// returned although the marker is there.
TEST(PercentScoreTest, BankWithoutTasksIsNeverConverted) {
  auto bank = MakeUniformBank(101, 0, 0, 1);
  bank->Comment = "11 кл. (абитур.)"_cp;
  EXPECT_EQ(PercentScore(*bank, 5, 60, 100), 60);
}

// One clip of the log as ScoreClip reads it.
struct ClipSpec {
  const char* answer;
  const char* response;
  std::int32_t weight, param0, max_b;
};

// Writes only what ScoreClip takes as input; the result keys stay absent until the clip is scored.
void WriteClip(TManual& manual, std::int32_t clip, const ClipSpec& wanted) {
  const std::string section = ClipSection(clip);
  manual.WriteString(section, "Answer", wanted.answer);
  manual.WriteString(section, "Resp", wanted.response);
  manual.WriteInteger(section, "Weight", wanted.weight);
  manual.WriteInteger(section, "Param0", wanted.param0);
  manual.WriteInteger(section, "MaxB", wanted.max_b);
}

TEST(ScoreClipTest, RunningTotalsOverTheLog) {
  auto bank = MakeUniformBank(1, 0, 5, 1);
  TManual manual;
  const ClipSpec clips[] = {
      {"3", "3", 1, 0, 200},     // correct, one point
      {"3", "", 1, 0, 200},      // unanswered
      {"ab", "AB", 2, 30, 200},  // correct, worth 70
      {"x", "x", 0, 0, 200},     // correct, weight without points
      {"x", "y", 2, 30, 200},    // wrong
  };
  struct Totals {
    // One point of 200 is 0.5 percent and rounds up to 1. The third clip adds 100 - 30 = 70, and
    // 71 of 200 is 35.5, shown as 36. The fourth raises Mark but brings no points, and the wrong
    // fifth one carries the totals on unchanged.
    std::int32_t comp, mark, our, ball;
  } expected[] = {{1, 1, 1, 1}, {0, 1, 1, 1}, {1, 2, 71, 36}, {1, 3, 71, 36}, {0, 3, 71, 36}};
  for (std::int32_t k = 1; k <= 5; ++k) {
    WriteClip(manual, k, clips[k - 1]);
    const std::int32_t ball = ScoreClip(manual, *bank, k);
    const std::string section = ClipSection(k);
    const Totals& want = expected[k - 1];
    EXPECT_EQ(ball, want.ball) << k;
    // The default -1 is no expected value, so a key that was not written fails the check.
    EXPECT_EQ(manual.ReadInteger(section, "Comp", -1), want.comp) << k;
    EXPECT_EQ(manual.ReadInteger(section, "Mark", -1), want.mark) << k;
    EXPECT_EQ(manual.ReadInteger(section, "OurB", -1), want.our) << k;
    EXPECT_EQ(manual.ReadInteger(section, "Ball", -1), want.ball) << k;
  }
}

// 100 points of a planned 60 make 166.7, rounded to 167; with 30 more, 130 of 60 make 217. The
// result is not capped at 100.
TEST(ScoreClipTest, ScoreAboveOneHundredWhenPointsExceedThePlan) {
  auto bank = MakeUniformBank(1, 0, 2, 1);
  TManual manual;
  WriteClip(manual, 1, {"1", "1", 2, 0, 60});  // worth 100, planned 60 in all
  EXPECT_EQ(ScoreClip(manual, *bank, 1), 167);
  WriteClip(manual, 2, {"1", "1", 2, 70, 60});  // 30 more
  EXPECT_EQ(ScoreClip(manual, *bank, 2), 217);
  EXPECT_EQ(manual.ReadInteger(ClipSection(2), "OurB", 0), 130);
}

// Scoring again must replace the clip's earlier result and not add to it: "4" matches the second
// alternative and gives 100, and after the change to "5" both Ball and Mark fall back to 0.
TEST(ScoreClipTest, RescoringAClipUsesItsCurrentResponse) {
  auto bank = MakeUniformBank(1, 0, 1, 1);
  TManual manual;
  WriteClip(manual, 1, {"2=4", "4", 1, 0, 1});
  EXPECT_EQ(ScoreClip(manual, *bank, 1), 100);
  manual.WriteString(ClipSection(1), "Resp", "5");
  EXPECT_EQ(ScoreClip(manual, *bank, 1), 0);
  EXPECT_EQ(manual.ReadInteger(ClipSection(1), "Mark", -1), 0);
}

}  // namespace
}  // namespace kvizor
