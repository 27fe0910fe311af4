/*
 * Tests what stands between a user and the way out of the launcher: reading the exit password from
 * kvizor.ini, comparing a typed password with it, and the brake that shuts the exit after repeated
 * wrong passwords in the exam session. Time comes from a fake clock moved by hand, so waits of
 * minutes are checked to the millisecond. The brake tests also write its record file and build
 * several LauncherState objects over it in turn, so the file alone carries the brake between them.
 * The rest covers the start arguments, the refusal of the default password and the random place of
 * the logo.
 */
#include "shell/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "shell/exam_session.h"
#include "storage/exit_brake.h"
#include "support/scratch_dir.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

class ExitPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.Root(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it, and opening it empties the file left by the case before.
  void WriteIni(const std::string& text) { std::ofstream(dir_ / "kvizor.ini") << text; }

  testing::ScratchDir scratch_;
  fs::path dir_;
};

TEST_F(ExitPasswordTest, ReadFromTheIniOrTheDefault) {
  const std::string fallback = settings::kDefaultExitPassword;
  struct Case {
    const char* what;
    std::string ini;
    std::string password;
  };
  // The last two cases hold the same password bytes. Alone they are valid UTF-8 and become the
  // single byte E8; beside a comment line whose CF E0 cannot be UTF-8 the whole file counts as
  // CP1251, and they stay two characters.
  const std::vector<Case> cases = {
      {"section and key", "[passwd]\npassword=Secret9\n", "Secret9"},
      {"names in other case, blanks", "[PassWD]\n  PASSWORD =  Secret9  \n", "Secret9"},
      {"other sections around", "[a]\npassword=x\n[passwd]\nuser=1\npassword=y\n[b]\n", "y"},
      {"empty value", "[passwd]\npassword=\n", fallback},
      {"missing key", "[passwd]\nuser=1\n", fallback},
      {"missing section", "[other]\npassword=z\n", fallback},
      {"semicolon inside is text", "[passwd]\npassword=abc ;def\n", "abc ;def"},
      {"first of two sections", "[passwd]\npassword=1\n[passwd]\npassword=2\n", "1"},
      {"lines that are no entries", "key=0\n[passwd\nnoise\n[passwd]\npassword=p\n", "p"},
      {"CRLF and byte order mark", "\xEF\xBB\xBF[passwd]\r\npassword=w\r\n", "w"},
      {"CP1251 bytes stay", "[passwd]\npassword=\xCF\xE0\xF0\n", "\xCF\xE0\xF0"},
      {"UTF-8 becomes CP1251", "[passwd]\npassword=\xD0\x9F\xD0\xB0\xD1\x80\n", "\xCF\xE0\xF0"},
      // The encoding is the file's: the CP1251 "Рё" is also the UTF-8 "и".
      {"D0 B8 in a UTF-8 file", "[passwd]\npassword=\xD0\xB8\n", "\xE8"},
      {"D0 B8 in a CP1251 file", "; \xCF\xE0\xF0\xEE\xEB\xFC\n[passwd]\npassword=\xD0\xB8\n",
       "\xD0\xB8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteIni(c.ini);
    EXPECT_EQ(ReadExitPassword(dir_.string()), c.password);
  }
  // A long line is read whole; the value is cut to 255 characters.
  WriteIni("[passwd]\npassword=" + std::string(300, 'q') + "\n");
  EXPECT_EQ(ReadExitPassword(dir_.string()), std::string(255, 'q'));
  // The byte C0 cannot occur in UTF-8, so this file is read as CP1251 with one byte for a
  // character: C0 and 254 times E0 make up the 255 that are kept.
  WriteIni("[passwd]\npassword=\xC0" + std::string(300, '\xE0') + "\n");
  EXPECT_EQ(ReadExitPassword(dir_.string()), "\xC0" + std::string(254, '\xE0'));

  fs::remove(dir_ / "kvizor.ini");
  // Neither a missing file nor a missing folder is an error; both give the default password.
  EXPECT_EQ(ReadExitPassword(dir_.string()), fallback);
  EXPECT_EQ(ReadExitPassword((dir_ / "missing").string()), fallback);
}

TEST_F(ExitPasswordTest, AFileOfMixedEncodingsIsReportedAtStart) {
  struct Case {
    const char* what;
    std::string ini;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"UTF-8 beside CP1251",
       "[passwd]\n; \xD0\x9F\xD0\xB0\xD1\x80\npassword=\xD0\xB8\nuser=\xCF\xE0\n",
       {"В файле kvizor.ini строка 4 записана не в UTF-8, а другие строки — в UTF-8.\n"
        "Весь файл прочитан в кодировке CP1251; сохраните его в одной кодировке."}},
      {"all CP1251", "[passwd]\npassword=\xCF\xE0\xF0\n", {}},
      {"all UTF-8", "[passwd]\npassword=\xD0\x9F\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteIni(c.ini);
    // The recorder must exist before the call that may show a box, and a new one for each case
    // keeps the texts of different cases apart.
    testing::ScriptedBoxes boxes;
    WarnOfMixedIniEncoding(dir_.string());
    EXPECT_EQ(boxes.TextsUtf8(), c.boxes);
  }
  fs::remove(dir_ / "kvizor.ini");
  testing::ScriptedBoxes boxes;
  WarnOfMixedIniEncoding(dir_.string());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(LauncherState, OnlyTheExactPasswordWithOkEndsTheProgram) {
  struct Case {
    bool accepted;
    std::string typed;
    bool exits;
  };
  const std::vector<Case> cases = {
      {true, "Secret9", true},   {true, "secret9", false}, {true, "SECRET9", false},
      {true, "Secret9 ", false}, {true, "Secret", false},  {true, "", false},
      {false, "Secret9", false},
  };
  // One state serves all the cases, so the count runs on: it stays 0 after the right password and
  // reaches 6 with the last case, a Cancel, which counts as a failed exit even though the typed
  // text is right.
  LauncherState state("Secret9");
  int failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(state.TryExit(c.accepted, c.typed), c.exits);
    if (!c.exits) ++failures;
    EXPECT_EQ(state.ExitCount(), failures);
  }
  state.CountStart();
  state.CountStart();
  EXPECT_EQ(state.RunCount(), 2);
}

// In the exam session three wrong passwords in a row shut the exit for 30 s,
// each further one doubles the wait up to 10 minutes, and nothing is counted
// while the exit is shut.
TEST(LauncherState, WrongPasswordsInTheExamSessionShutTheExitForLongerAndLonger) {
  // Past 2^32 ms since the machine started, where the 32-bit tick wraps.
  testing::FakeClock clock(0xFFFF'0000u);
  LauncherState state("Secret9", {.exam_session = true});
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(state.TryExit(true, "guess"));
  EXPECT_FALSE(state.ExitShut()) << "shut after two wrong passwords";
  // 30 s doubled with each further wrong password gives 480 s at the fifth wait; the sixth would
  // be 960 s and is cut to 600 s. The clock starts 65,536 ms before the tick wraps, so the second
  // wait, from 30 s to 90 s, runs across the wrap.
  const std::uint32_t waits[] = {30'000, 60'000, 120'000, 240'000, 480'000, 600'000, 600'000};
  // The two guesses made above are already in the count.
  int wrong = 2;
  for (const std::uint32_t wait : waits) {
    SCOPED_TRACE(wait);
    EXPECT_FALSE(state.TryExit(true, "guess"));
    EXPECT_EQ(state.ExitCount(), ++wrong);
    EXPECT_TRUE(state.ExitShut());
    // Stopping 1 ms short and then adding it pins the border: shut at 29,999 ms of the first wait,
    // open at exactly 30,000 ms.
    clock.Advance(wait - 1);
    EXPECT_TRUE(state.ExitShut()) << "opened before the wait was over";
    clock.Advance(1);
    EXPECT_FALSE(state.ExitShut()) << "still shut after the wait";
  }
}

TEST(LauncherState, CancelNeitherCountsTowardsTheWaitNorBreaksTheRun) {
  testing::FakeClock clock;
  LauncherState state("Secret9", {.exam_session = true});
  EXPECT_FALSE(state.TryExit(true, "a"));
  EXPECT_FALSE(state.TryExit(false, ""));
  EXPECT_FALSE(state.TryExit(true, "b"));
  // The right password given with Cancel neither opens the exit nor clears the run, so the next
  // wrong one is still the third.
  EXPECT_FALSE(state.TryExit(false, "Secret9"));
  EXPECT_FALSE(state.ExitShut());
  EXPECT_FALSE(state.TryExit(true, "c"));
  EXPECT_TRUE(state.ExitShut()) << "a Cancel broke the run of wrong passwords";
  // Three wrong passwords and two Cancels: this counter takes both, while the run that shuts the
  // exit takes the wrong passwords alone.
  EXPECT_EQ(state.ExitCount(), 5);
}

TEST(LauncherState, TheRightPasswordStartsTheCountAfresh) {
  testing::FakeClock clock;
  LauncherState state("Secret9", {.exam_session = true});
  for (int i = 0; i < 3; ++i) state.TryExit(true, "guess");
  // The exit has to be open again before the right password is tried.
  clock.Advance(30'000);
  EXPECT_TRUE(state.TryExit(true, "Secret9"));
  // Were the old run still going, the first of these guesses would be the fourth and shut the exit
  // at once.
  for (int i = 0; i < 2; ++i) state.TryExit(true, "guess");
  EXPECT_FALSE(state.ExitShut());
  state.TryExit(true, "guess");
  EXPECT_TRUE(state.ExitShut());
  // 30 s is enough again; a run carried on would ask for a longer wait.
  clock.Advance(30'000);
  EXPECT_FALSE(state.ExitShut()) << "the wait after a reset is not the first one";
}

// The brake kept in a file, as the exam session's station keeps it: each
// LauncherState stands for one start of the station.
class KeptBrake : public ::testing::Test {
 protected:
  // Every state built from these rules uses the same record file, so a second one finds what the
  // first left there.
  LauncherRules Rules() const { return {.exam_session = true, .brake_file = file_}; }
  static void Guess(LauncherState& state, int times) {
    for (int i = 0; i < times; ++i) EXPECT_FALSE(state.TryExit(true, "guess"));
  }

  testing::ScratchDir scratch_;
  // Built from scratch_, which must therefore be declared before it. The tests that write a
  // damaged record rely on this path being state/exit-brake/mnt-room inside the scratch folder.
  std::string file_ = ExitBrakePath(scratch_.Path("state"), "/mnt/room");
  // The start lies well above zero so that a test can set a smaller tick, as after a restart of
  // the machine.
  testing::FakeClock clock_{5'000'000};
};

TEST_F(KeptBrake, ARestartedStationKeepsTheWaitAndTheRunButNotTheCounters) {
  {
    LauncherState before("Secret9", Rules());
    Guess(before, 3);
    clock_.Advance(10'000);
  }
  LauncherState after("Secret9", Rules());
  EXPECT_TRUE(after.ExitShut()) << "the restart lifted the brake";
  EXPECT_EQ(after.ExitCount(), 0);
  EXPECT_EQ(after.RunCount(), 0);
  // With the 10,000 ms before the restart this makes 29,999 of the 30,000 ms.
  clock_.Advance(19'999);
  EXPECT_TRUE(after.ExitShut());
  clock_.Advance(1);
  EXPECT_FALSE(after.ExitShut()) << "the wait grew with the restart";
  // The fourth wrong password in a row, though the first in this run.
  Guess(after, 1);
  // A fourth wrong password shuts the exit for 60 s, while a run begun anew would not shut it
  // after a single guess.
  clock_.Advance(59'999);
  EXPECT_TRUE(after.ExitShut()) << "the run of wrong passwords began anew";
}

TEST_F(KeptBrake, TheRightPasswordLiftsItForTheNextStartToo) {
  {
    LauncherState before("Secret9", Rules());
    Guess(before, 3);
    clock_.Advance(30'000);
    EXPECT_TRUE(before.TryExit(true, "Secret9"));
  }
  LauncherState after("Secret9", Rules());
  EXPECT_FALSE(after.ExitShut());
  // Two guesses stay under the limit of three only if the file no longer holds the earlier run.
  Guess(after, 2);
  EXPECT_FALSE(after.ExitShut()) << "the run went on past the right password";
}

// The machine itself started again 10 s ago, 20 s into a 30 s wait: the wait
// counts from that start, and a later time as large as the old start does
// not bring it back.
TEST_F(KeptBrake, AfterTheMachineStartedAgainTheWaitCountsFromThatStart) {
  {
    LauncherState before("Secret9", Rules());
    Guess(before, 3);
    clock_.Advance(20'000);
  }
  // The tick is now below the 5,000,000 at which the exit was shut, which cannot happen without a
  // new start of the machine. The 30 s then count from tick 0, so the exit opens at tick 30,000,
  // which is 20,000 ms from here.
  clock_.SetTick(10'000);
  LauncherState after("Secret9", Rules());
  EXPECT_TRUE(after.ExitShut()) << "starting the machine again lifted the brake";
  clock_.Advance(19'999);
  EXPECT_TRUE(after.ExitShut());
  clock_.Advance(1);
  EXPECT_FALSE(after.ExitShut());
  // By the old start this tick would be 10 s into the wait. The running state and a new one are
  // both asked, so the record in the file must have let go of the old start as well.
  clock_.SetTick(5'000'000 + 10'000);
  EXPECT_FALSE(after.ExitShut()) << "the old start shut the exit again";
  LauncherState later("Secret9", Rules());
  EXPECT_FALSE(later.ExitShut());
}

// A record that cannot be read shuts the exit for one first wait, no longer,
// and is written afresh; the right password then works.
TEST_F(KeptBrake, AnUnreadableRecordShutsTheExitForOneWait) {
  const std::vector<std::string> damages = {"", "wrong=1\n", "garbage"};
  for (const std::string& damage : damages) {
    SCOPED_TRACE(damage);
    scratch_.WriteFile("state/exit-brake/mnt-room", damage);
    LauncherState state("Secret9", Rules());
    EXPECT_TRUE(state.ExitShut());
    clock_.Advance(30'000);
    EXPECT_FALSE(state.ExitShut()) << "the damaged record kept the exit shut";
    // A single guess shuts the exit again, where a run starting from zero would take three.
    Guess(state, 1);
    EXPECT_TRUE(state.ExitShut()) << "the damage counted as no wrong passwords";
    clock_.Advance(60'000);
    EXPECT_TRUE(state.TryExit(true, "Secret9"));
    // A new state reads the file, which shows that the right password replaced the damaged record.
    EXPECT_FALSE(LauncherState("Secret9", Rules()).ExitShut());
  }
}

TEST_F(KeptBrake, ARecordBeyondTheLongestWaitIsCutToIt) {
  // The exit was shut at the very tick where the clock stands, for 4,000,000 s; only the longest
  // wait of 600 s may be taken from that.
  scratch_.WriteFile("state/exit-brake/mnt-room",
                     "wrong=40\nshut_at=5000000\nshut_for=4000000000\n");
  LauncherState state("Secret9", Rules());
  EXPECT_TRUE(state.ExitShut());
  clock_.Advance(600'000);
  EXPECT_FALSE(state.ExitShut()) << "shut for longer than the longest wait";
  // This is wrong password 41. Doubling 30 s for each one past the third would go far beyond 32
  // bits, yet the wait has to come out as 600 s.
  Guess(state, 1);
  clock_.Advance(599'999);
  EXPECT_TRUE(state.ExitShut());
  clock_.Advance(1);
  EXPECT_FALSE(state.ExitShut());
}

// Where nothing can be written the brake still holds while the station runs.
TEST_F(KeptBrake, ARecordThatCannotBeWrittenStillBrakes) {
  // A plain file named state keeps the folder for the record from being made. Unlike a damaged
  // record, this does not shut the exit at the start.
  scratch_.WriteFile("state", "a file where the state folder belongs");
  LauncherState state("Secret9", Rules());
  EXPECT_FALSE(state.ExitShut());
  Guess(state, 3);
  EXPECT_TRUE(state.ExitShut());
  clock_.Advance(30'000);
  EXPECT_TRUE(state.TryExit(true, "Secret9"));
}

TEST(LauncherState, OutsideTheExamSessionWrongPasswordsNeverShutTheExit) {
  testing::FakeClock clock;
  // Without rules the exam session is off. The clock is not moved, so a wait that had begun would
  // still show at the end.
  LauncherState state("Secret9");
  for (int i = 0; i < 10; ++i) state.TryExit(true, "guess");
  EXPECT_FALSE(state.ExitShut());
  EXPECT_EQ(state.ExitCount(), 10);
}

TEST(ExamSession, OnlyTheSessionSwitchSetsTheModeAndCarriesAProblem) {
  struct Case {
    const char* what;
    std::vector<const char*> argv;
    bool exam_session;
    std::optional<std::string> problem;
  };
  // The switch counts only as the first argument after the program name, and an empty text after
  // it means no problem rather than an empty one.
  const std::vector<Case> cases = {
      {"no arguments", {"kvizor"}, false, std::nullopt},
      {"another argument", {"kvizor", "--exam"}, false, std::nullopt},
      {"the switch not first", {"kvizor", "-style", "--exam-session"}, false, std::nullopt},
      {"the switch", {"kvizor", "--exam-session"}, true, std::nullopt},
      {"an empty problem", {"kvizor", "--exam-session", ""}, true, std::nullopt},
      {"a problem in UTF-8", {"kvizor", "--exam-session", "Нет папки"}, true, "Нет папки"_cp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The vector has no null pointer after its last element, as main's argv has, so the reader
    // must keep to the count.
    const StartMode mode = ReadStartMode(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(mode.exam_session, c.exam_session);
    EXPECT_EQ(mode.session_problem, c.problem);
  }
}

TEST(ExamSession, TheDefaultPasswordIsRecognisedByValue) {
  // The default is kept in UTF-8 and the check takes CP1251, so it is converted first.
  EXPECT_TRUE(IsDefaultExitPassword(Cp1251FromUtf8(settings::kDefaultExitPassword)));
  EXPECT_FALSE(IsDefaultExitPassword(Cp1251FromUtf8(settings::kDefaultExitPassword) + " "));
  EXPECT_FALSE(IsDefaultExitPassword("Secret9"));
  // The organiser is told where the room's password goes.
  const std::string text = DefaultPasswordRefusal("/mnt/класс");
  // The message is in CP1251, so the Cyrillic path is converted before the search; the ini lines
  // below are ASCII and the same in both encodings.
  EXPECT_NE(text.find("/mnt/класс"_cp), std::string::npos);
  EXPECT_NE(text.find("[passwd]\npassword="), std::string::npos);
}

TEST(LogoPlace, StaysInsideTheFrameAndReachesItsEdges) {
  // A fixed seed makes the run repeatable.
  std::mt19937 random(1);
  std::set<int> lefts, tops;
  for (int i = 0; i < 20000; ++i) {
    const LogoPlace place = NextLogoPlace(random);
    ASSERT_GE(place.left, 9);
    ASSERT_LE(place.left, 224);
    ASSERT_GE(place.top, 9);
    ASSERT_LE(place.top, 128);
    lefts.insert(place.left);
    tops.insert(place.top);
  }
  // 9 to 224 are 216 values and 9 to 128 are 120. With the bounds checked above, these sizes mean
  // that every place was reached, both edges included.
  EXPECT_EQ(lefts.size(), 216u);
  EXPECT_EQ(tops.size(), 120u);
}

}  // namespace
}  // namespace kvizor
