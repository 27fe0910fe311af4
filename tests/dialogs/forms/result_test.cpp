/*
 * Checks the texts and decisions of the result window without a real window. FormatResultLine is
 * tested directly on numbers; the other tests fill the bank data and the record of `master`, run
 * ResultLogic and read what reached FakeResultView, which keeps the latest arguments as UTF-8 so
 * that they compare with the literals here. The record has to be filled before Create, because the
 * lines are built from it there. Rows of a table share one master and one view, so a row must
 * overwrite or clear what the row before it left.
 */
#include "dialogs/result.h"

#include <gtest/gtest.h>

#include <optional>

#include "session_fixture.h"

namespace kvizor {
namespace {

// Numbers are padded to three places, with zeros in plain text and with one tab per missing digit
// in tabbed text, where a further tab separates the columns: after "из", 40 has two tabs and 200
// has one. Percentages round to the nearest whole with halves going up, so 7 of 40 (17.5) gives 18
// and 1 of 200 (0.5) gives 1. A total of 0 gives 0%, and a line that is not shown is empty in both
// forms.
TEST(FormatResultLine, PlainAndTabAligned) {
  struct Case {
    int value, total;
    bool show, with_total;
    const char* plain;
    const char* tabbed;
  } cases[] = {
      {7, 40, true, true, "007 из 040  ( 018% )", "\t\t7\tиз\t\t40\t\t(\t\t18%\t)"},
      {40, 40, true, true, "040 из 040  ( 100% )", "\t40\tиз\t\t40\t\t(\t100%\t)"},
      {0, 40, true, true, "000 из 040  ( 000% )", "\t\t0\tиз\t\t40\t\t(\t\t\t0%\t)"},
      {1, 3, true, true, "001 из 003  ( 033% )", "\t\t1\tиз\t\t\t3\t\t(\t\t33%\t)"},
      {2, 3, true, true, "002 из 003  ( 067% )", "\t\t2\tиз\t\t\t3\t\t(\t\t67%\t)"},
      {1, 200, true, true, "001 из 200  ( 001% )", "\t\t1\tиз\t200\t\t(\t\t\t1%\t)"},
      {3, 0, true, true, "003 из 000  ( 000% )", "\t\t3\tиз\t\t\t0\t\t(\t\t\t0%\t)"},
      {105, 0, true, false, "105", "105"},
      {5, 90, true, false, "005", "\t\t5"},
      {0, 0, true, false, "000", "\t\t0"},
      {7, 40, false, true, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromCp1251(FormatResultLine(c.value, c.total, c.show, c.with_total, false)),
              c.plain);
    EXPECT_EQ(Utf8FromCp1251(FormatResultLine(c.value, c.total, c.show, c.with_total, true)),
              c.tabbed)
        << c.plain;
  }
}

class FakeResultView final : public ResultView {
 public:
  bool TabAlignment() const override { return tabs; }
  void SetCaption(const std::string& text) override { caption = Utf8FromCp1251(text); }
  void ShowHeader(const std::string& s, const std::string& c) override {
    subject = Utf8FromCp1251(s);
    comment = Utf8FromCp1251(c);
  }
  void SetInformMaroon(bool m) override { maroon = m; }
  void ShowLines(const ResultLines& l) override {
    lines = {Utf8FromCp1251(l.clip), Utf8FromCp1251(l.time), Utf8FromCp1251(l.mark),
             Utf8FromCp1251(l.ball)};
  }
  void ShowFooter(const std::string& text) override { footer = Utf8FromCp1251(text); }
  void Close() override { closed = true; }

  bool tabs = false;
  std::string caption, subject, comment, footer;
  // Unset until SetInformMaroon is called, so a comparison with false also proves that the call
  // was made.
  std::optional<bool> maroon;
  ResultLines lines;
  bool closed = false;
};

class Result : public testing::SessionFixture {
 protected:
  Result() {
    master.Bank.Subject = 5;
    master.Bank.Comment = "ABCТема"_cp;
    master.Bank.Counter = 40;
    master.Bank.MaxiTime = 30;
    // Both scores start out allowed; a test that expects a hidden line has to switch one off.
    master.Bank.RawScore = 1;
    master.Bank.FinScore = 1;
  }
  // A record in which `clip` tasks were presented, the last one answered or not.
  void Presented(int clip, bool last_answered, int mark, int ball) {
    // Clip counts the presented tasks, including a last one without an answer, which gets no Mark
    // or Ball.
    master.Manual.WriteInteger("Info", "Clip", clip);
    for (int n = 1; n <= clip; ++n) {
      if (n < clip || last_answered) {
        master.Manual.WriteInteger(ClipSection(n), "Mark", mark);
        master.Manual.WriteInteger(ClipSection(n), "Ball", ball);
      }
      // Different values per task tell which task a figure was read from: starting at 10 and 20,
      // task 40 holds 49 and 98, task 39 holds 48 and 96.
      mark += 1;
      ball += 2;
    }
  }
  void Create() { ResultLogic(master, view).Create(); }

  FakeResultView view;
};

// Time counts as expired only past the limit: 30 minutes exactly is still an interrupted session,
// one millisecond more is not. Shown minutes are cut, not rounded, so 59999 ms reads 000. Extra
// time moves the limit, 1500000 + 750000 = 2250000 ms, but adds none where the bank sets no limit.
// The limit of 40000 minutes is 2400000000 ms, more than a signed 32-bit integer holds.
TEST_F(Result, CaptionByTheTimeLimit) {
  struct Case {
    int maxi_time;
    int extra_ms;  // recorded at login
    int used_ms;
    const char* caption;
    const char* time_line;
  } cases[] = {
      {30, 0, 30 * 60000 + 1, "Результат - Истекло отведённое время", "030 из 030  ( 100% )"},
      {30, 0, 30 * 60000, "Результат - Сеанс тестирования прерван", "030 из 030  ( 100% )"},
      {30, 0, 59999, "Результат - Сеанс тестирования прерван", "000 из 030  ( 000% )"},
      {0, 0, 50 * 60000, "Результат - Сеанс тестирования прерван", "050"},
      {40000, 0, 5 * 60000, "Результат - Сеанс тестирования прерван", "005 из 40000  ( 000% )"},
      // 50 % more of 25 minutes: 37.5 minutes, of which whole minutes show.
      {25, 750000, 30 * 60000 + 1, "Результат - Сеанс тестирования прерван",
       "030 из 037  ( 081% )"},
      {25, 750000, 2250000, "Результат - Сеанс тестирования прерван", "037 из 037  ( 100% )"},
      {25, 750000, 2250001, "Результат - Истекло отведённое время", "037 из 037  ( 100% )"},
      {0, 750000, 50 * 60000, "Результат - Сеанс тестирования прерван", "050"},
  };
  for (const auto& c : cases) {
    master.Bank.MaxiTime = c.maxi_time;
    master.Manual.WriteInteger("Info", "ExtraTime", c.extra_ms);
    master.Manual.WriteInteger("Info", "Time", c.used_ms);
    Create();
    EXPECT_EQ(view.caption, c.caption) << c.used_ms;
    EXPECT_EQ(view.lines.time, c.time_line) << c.used_ms;
  }
}

// An unanswered last task is left out of all three lines, which fall back to the task before it,
// or to zeros when there is none. Marks are measured against the 40 tasks and may pass 100%, balls
// against 100. The maroon colour goes away only when all 40 tasks are answered.
TEST_F(Result, FiguresComeFromTheNewestAnsweredClip) {
  struct Case {
    int clip;
    bool last_answered;
    const char* clip_line;
    const char* mark_line;
    const char* ball_line;
    bool maroon;
  } cases[] = {
      {40, true, "040 из 040  ( 100% )", "049 из 040  ( 123% )", "098 из 100  ( 098% )", false},
      {40, false, "039 из 040  ( 098% )", "048 из 040  ( 120% )", "096 из 100  ( 096% )", true},
      {7, true, "007 из 040  ( 018% )", "016 из 040  ( 040% )", "032 из 100  ( 032% )", true},
      {1, false, "000 из 040  ( 000% )", "000 из 040  ( 000% )", "000 из 100  ( 000% )", true},
      {0, false, "000 из 040  ( 000% )", "000 из 040  ( 000% )", "000 из 100  ( 000% )", true},
  };
  for (const auto& c : cases) {
    // Without this, the second row would still find the Mark and Ball that the first row stored
    // for task 40, and that task would look answered.
    master.Manual.Clear();
    Presented(c.clip, c.last_answered, 10, 20);
    Create();
    EXPECT_EQ(view.lines.clip, c.clip_line) << c.clip;
    EXPECT_EQ(view.lines.mark, c.mark_line) << c.clip;
    EXPECT_EQ(view.lines.ball, c.ball_line) << c.clip;
    EXPECT_EQ(view.maroon, c.maroon) << c.clip;
  }
}

// With the applicants' comment, the FinScore of the record decides about the ball line and the
// bank's own value is ignored: 0 in the bank with 1 stored shows it, 1 in the bank with nothing
// stored hides it. With other comments the bank decides, whatever is stored.
TEST_F(Result, ScoresShownOnlyWhereTheBankAllows) {
  struct Case {
    int raw_score, fin_score;
    const char* comment;
    int stored_fin_score;  // -1: none in the record
    bool mark_shown, ball_shown;
  } cases[] = {
      {1, 1, "ABCТема", -1, true, true},
      {0, 1, "ABCТема", -1, false, true},
      {1, 0, "ABCТема", -1, true, false},
      {1, 0, "ABC11 кл. (абитур.)", 1, true, true},
      {1, 1, "ABC11 кл. (абитур.)", 0, true, false},
      {1, 1, "ABC11 кл. (абитур.)", -1, true, false},
      {1, 0, "ABCТема", 1, true, false},
  };
  Presented(3, true, 1, 2);
  for (const auto& c : cases) {
    master.Bank.RawScore = c.raw_score;
    master.Bank.FinScore = c.fin_score;
    master.Bank.Comment = Cp1251FromUtf8(c.comment);
    // A missing score is written as empty text, so that the previous row's number does not carry
    // over.
    master.Manual.WriteString("Test", "FinScore",
                              c.stored_fin_score < 0 ? "" : std::to_string(c.stored_fin_score));
    Create();
    EXPECT_EQ(!view.lines.mark.empty(), c.mark_shown) << c.comment << " " << c.raw_score;
    EXPECT_EQ(!view.lines.ball.empty(), c.ball_shown) << c.comment << " " << c.fin_score;
    EXPECT_EQ(view.lines.clip.empty(), false);
  }
}

// The subject has at least two digits, the comment loses its first three characters, and a comment
// of just those three gives an empty text.
TEST_F(Result, HeaderFooterAndTabs) {
  master.Host = 1;
  master.User = 17;
  master.Bank.Subject = 5;
  master.Bank.Comment = "ABCТема"_cp;
  view.tabs = true;
  Presented(7, true, 0, 0);
  Create();
  EXPECT_EQ(view.subject, "05");
  EXPECT_EQ(view.comment, "Тема");
  EXPECT_EQ(view.footer, "Сеанс 001-017");
  EXPECT_EQ(view.lines.clip, "\t\t7\tиз\t\t40\t\t(\t\t18%\t)");
  master.Bank.Subject = 123;
  master.Bank.Comment = "ABC"_cp;
  Create();
  EXPECT_EQ(view.subject, "123");
  EXPECT_EQ(view.comment, "");
}

TEST_F(Result, ExitAsksFirst) {
  ResultLogic logic(master, view);
  boxes.Answer({kResultNo, kResultYes});
  logic.ExitClick();
  EXPECT_FALSE(view.closed);
  logic.ExitClick();
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(boxes.TextsUtf8(), std::vector<std::string>(2, "Закончить работу?"));
  // Neither click has written anything to the record.
  EXPECT_EQ(master.Manual.Count(), 0);
}

}  // namespace
}  // namespace kvizor
