// Moving through a whole test, exiting and the end of the test.
#include <filesystem>

#include <fstream>
#include <iterator>

#include "kvizor/installation_settings.h"
#include "leader_fixture.h"
#include "platform/cp1251.h"
#include "storage/masker.h"

namespace kvizor::testing {
namespace {

const char kNotAll[] = "Вы ответили не на все задания.\nОтветьте, пожалуйста, на все задания!";

TEST_F(LeaderTest, ForwardOnlyTestFromInstructionToEnd) {
  Start({.counter = 3, .jump = 0});
  EXPECT_EQ(Utf8FromCp1251(view.session_name), "Сеанс 001-002");
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Инструкция");
  EXPECT_FALSE(view.jump_panel);
  EXPECT_EQ(view.picture.width, 4);
  EXPECT_EQ(Store().ReadInteger("Clip_000", "Access", 0), 1);
  EXPECT_TRUE(std::filesystem::exists(session->master.ProtFile));

  // The task on screen is answered through its control.
  Next();
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Представлено заданий 1 из 3");
  EXPECT_TRUE(view.answer.radio_shown);
  EXPECT_EQ(view.ClockUtf8(), "Время 00:00:00");
  Ticks(3);
  EXPECT_EQ(view.ClockUtf8(), "Время 00:00:03");
  leader->AnswerClicked(true, {false, true, false, false, false});

  Next();
  EXPECT_EQ(Read(1, "Resp"), "2");
  // Three seconds from Ticks and the two that Next lets pass before it clicks. The two seconds on
  // the instruction page are not counted.
  EXPECT_EQ(Read(1, "Time"), "5000");
  EXPECT_TRUE(view.answer.check_shown);
  leader->AnswerButtonKey(false, '3');
  leader->AnswerButtonKey(false, '1');

  Next();
  // The keys came as 3 and then 1, but the response lists the button numbers in ascending order.
  EXPECT_EQ(Read(2, "Resp"), "13");
  EXPECT_TRUE(view.answer.edit_shown);
  leader->AnswerTextEdited("abc");

  // "Далее" on the last position asks to end the test.
  Next();
  ASSERT_EQ(boxes.TextsUtf8().size(), 1u);
  // No answer was scripted for this box, and the test still ends, so an unscripted question here
  // counts as a yes.
  EXPECT_EQ(boxes.TextsUtf8()[0], "Осталось заданий 0.\nПрервать сеанс тестирования?");
  EXPECT_TRUE(leader->Ended());
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(session->master.Stage, 0);
  EXPECT_EQ(Read(3, "Resp"), "abc");
  EXPECT_EQ(Store().ReadInteger("ShowRes", "Counter", 0), 1);
  EXPECT_FALSE(Store().ReadString("Step31", "Finish", "").empty());
  // The three tasks took 5000 + 2000 + 2000 ms, the last two being the ticks inside Next.
  EXPECT_EQ(Store().ReadInteger("Info", "Time", 0), 9000);
}

TEST_F(LeaderTest, MovePressedTwiceQuicklyMovesOnce) {
  Start({.counter = 3});
  EXPECT_FALSE(view.move_enabled);
  // Calls the handler directly while the button is disabled, so TLeader itself has to ignore the
  // click; the fake view does not block it.
  leader->BN_MoveClick();
  EXPECT_EQ(leader->State().position, 0);
  Ticks(1);
  EXPECT_FALSE(view.move_enabled);
  Ticks(1);
  EXPECT_TRUE(view.move_enabled);
  leader->BN_MoveClick();
  // The first click moves and disables the button again, so the second must have no effect.
  leader->BN_MoveClick();
  EXPECT_EQ(leader->State().position, 1);
  EXPECT_FALSE(view.move_enabled);
}

TEST_F(LeaderTest, ExitQuestionCountsMarksAndNoKeepsTheTest) {
  Start({.counter = 2, .jump = 1});
  Next();
  Next();
  leader->JumpTo(2);  // marks the task on screen
  boxes.Answer({kResultNo});
  leader->BN_ExitClick();
  ASSERT_EQ(boxes.TextsUtf8().size(), 1u);
  // Neither task was answered, yet 0 remain: the first number counts tasks that have not been
  // shown. The mark is counted apart from it.
  EXPECT_EQ(boxes.TextsUtf8()[0], "Осталось заданий 0, пометок 1.\nПрервать сеанс тестирования?");
  EXPECT_FALSE(leader->Ended());
  // An exit that goes through writes 1 here, as in the forward-only test; after a no the value
  // stays unwritten.
  EXPECT_EQ(Store().ReadString("ShowRes", "Counter", ""), "");
}

struct ExitCase {
  const char* name;
  int mini_task;
  int shown;          // tasks shown of 3
  int answered_left;  // responses given to tasks that were left
  bool allowed;
};

class ExitRuleTest : public LeaderTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRuleTest, RefusedWhileUnseenOrTooFewAnswered) {
  const ExitCase& c = GetParam();
  Start({.counter = 3, .jump = 1, .mini_task = c.mini_task, .modes = {{2, 0}}});
  for (int i = 1; i <= c.shown; ++i) {
    Next();
    if (i <= c.answered_left) leader->AnswerTextEdited("x");
  }
  // The response of the task on screen is not in the store yet.
  leader->AnswerTextEdited("y");
  // The minimum is checked against stored responses, less one for the task on screen. With two
  // stored, a minimum of 4 asks for 3 and refuses, while a minimum of 3 asks for 2 and lets the
  // test end.
  leader->BN_ExitClick();
  ASSERT_EQ(boxes.TextsUtf8().size(), 1u);
  // One box appears in either case: the refusal, or the exit question, whose unscripted answer
  // ends the test.
  EXPECT_EQ(boxes.TextsUtf8()[0] == kNotAll, !c.allowed);
  EXPECT_EQ(leader->Ended(), c.allowed);
}

// The last argument names each case after its name field. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, ExitRuleTest,
                         ::testing::Values(ExitCase{"UnseenTask", 0, 2, 2, false},
                                           ExitCase{"AllSeenNoMinimum", 0, 3, 0, true},
                                           ExitCase{"OneAnswerShortOfMinimum", 4, 3, 2, false},
                                           ExitCase{"MinimumLessOneReached", 3, 3, 2, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LeaderTest, TimeLimitEndsOnlyBeyondTheLimit) {
  Start({.counter = 3, .maxi_time = 1});
  EXPECT_EQ(view.ClockUtf8(), "");  // the instruction page runs no clock
  Next();
  EXPECT_EQ(view.ClockUtf8(), "Время 00:01:00");
  leader->AnswerClicked(true, {true, false, false, false, false});
  // Moves the clock directly because Ticks works in whole seconds and could not tell 60000, still
  // allowed, from 60001.
  clock.Advance(60000);
  leader->TimerTick();
  EXPECT_EQ(view.ClockUtf8(), "Время 00:00:00");
  EXPECT_FALSE(leader->Ended());
  clock.Advance(1);
  leader->TimerTick();
  EXPECT_TRUE(leader->Ended());
  EXPECT_EQ(session->master.Stage, 0);
  EXPECT_EQ(Read(1, "Resp"), "1");
  // The time actually used is stored, not the limit it ran over.
  EXPECT_EQ(Store().ReadInteger("Info", "Time", 0), 60001);
  // A later tick of the closed window changes nothing.
  clock.Advance(5000);
  leader->TimerTick();
  EXPECT_EQ(Store().ReadInteger("Info", "Time", 0), 60001);
}

TEST_F(LeaderTest, ExtraTimeExtendsTheClockAndTheLimitAcrossAResume) {
  // Half as much again of a one-minute bank: 90 seconds.
  Start({.counter = 3, .maxi_time = 1, .extra_ms = 30000});
  Next();
  EXPECT_EQ(view.ClockUtf8(), "Время 00:01:30");
  Ticks(70);
  EXPECT_FALSE(leader->Ended());
  EXPECT_EQ(view.ClockUtf8(), "Время 00:00:20");
  // Interrupted and resumed: the recorded extra time still counts.
  Reopen();
  EXPECT_FALSE(leader->Ended());
  // Reopen builds a new TLeader, so these 20 seconds must come from the store: 60 + 30 allowed
  // less 70 used.
  EXPECT_EQ(view.ClockUtf8(), "Время 00:00:20");
  Ticks(20);
  EXPECT_EQ(view.ClockUtf8(), "Время 00:00:00");
  EXPECT_FALSE(leader->Ended()) << "exactly at the limit";
  Ticks(1);
  EXPECT_TRUE(leader->Ended());
  EXPECT_EQ(session->master.Stage, 0);
  // 70 + 20 + 1 seconds across both windows.
  EXPECT_EQ(Store().ReadInteger("Info", "Time", 0), 91000);
}

TEST_F(LeaderTest, ClockRunsAcrossTheTickWrapAround) {
  // Starts 4096 ms before the 32-bit tick count wraps. Next uses 2000 of them, so the following
  // 10000 ms end at tick 7904, and the elapsed time comes out right only if the difference is
  // taken modulo 2^32.
  clock.SetTick(0xFFFFF000u);
  Start({.counter = 2});
  Next();
  clock.Advance(10000);  // past 2^32
  leader->TimerTick();
  EXPECT_EQ(Store().ReadInteger("Info", "Time", 0), 10000);
  EXPECT_EQ(Read(1, "Time"), "10000");
  EXPECT_EQ(view.ClockUtf8(), "Время 00:00:10");
}

// Answers the exit question only after the time limit has run out while it
// was open.
class LateAnswer final : public BoxPresenter {
 public:
  // Takes over as the box presenter from construction on, so it is created just before the
  // question it must answer. The clock and the leader are held by reference and must outlive it.
  LateAnswer(FakeClock& clock, TLeader& leader) : clock_(clock), leader_(leader) {
    SetBoxPresenter(this);
  }
  // Clears the presenter and does not put back the one that was set before.
  ~LateAnswer() override { SetBoxPresenter(nullptr); }
  int Present(const std::string&, int) override {
    // Two minutes exceed the one-minute limit, so the tick ends the test while BN_ExitClick is
    // still waiting for this answer. The yes then reaches a test that has already ended.
    clock_.Advance(120000);
    leader_.TimerTick();
    return kResultYes;
  }

 private:
  FakeClock& clock_;
  TLeader& leader_;
};

TEST_F(LeaderTest, TimeLimitUnderTheExitQuestionEndsTheTestOnce) {
  Start({.counter = 1, .maxi_time = 1});
  Next();
  LateAnswer late(clock, *leader);
  leader->BN_ExitClick();
  EXPECT_TRUE(leader->Ended());
  EXPECT_EQ(view.closes, 1);
  // The value that a confirmed exit writes stays absent, so the late yes did not run the exit a
  // second time.
  EXPECT_EQ(Store().ReadString("ShowRes", "Counter", ""), "");
}

TEST_F(LeaderTest, ResumeComesBackToTheStoredClipPositionAndClock) {
  Start({.counter = 5, .jump = 1});
  Next();
  leader->AnswerClicked(true, {false, false, true, false, false});
  leader->JumpTo(4);  // task 4: radio
  Ticks(7);
  const int used = Store().ReadInteger("Info", "Time", 0);
  // The newest clip has no task yet: the one before it is resumed.
  Store().WriteInteger("Info", "Clip", 3);
  Reopen();
  EXPECT_EQ(leader->State().position, 4);
  EXPECT_EQ(leader->State().clip, 2);
  // Counted once for the jump and once for the reopening.
  EXPECT_EQ(Store().ReadInteger("Clip_002", "Access", 0), 2);
  // The position is 4, but the caption counts the tasks shown so far, which are 1 and 4.
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Представлено заданий 2 из 5");
  EXPECT_EQ(Store().ReadInteger("Info", "Time", 0), used);
  Ticks(1);
  // Reopening added no time, and the next tick continues from the stored value.
  EXPECT_EQ(Store().ReadInteger("Info", "Time", 0), used + 1000);
  // The revisited task's response is back in its control.
  leader->JumpTo(1);
  EXPECT_TRUE(view.answer.radio_shown);
  EXPECT_TRUE(view.answer.radio.buttons[2].checked);
  // The remembered number counts from one, so 3 belongs to the button at index 2.
  EXPECT_EQ(view.answer.radio.remembered, 3);
  EXPECT_EQ(leader->State().response, "3");
}

TEST_F(LeaderTest, ResumeAfterTheLimitEndsDuringOpen) {
  Start({.counter = 3, .maxi_time = 2});
  Next();
  // One millisecond beyond 2 * 60000. Open has to notice this by itself, since no tick follows.
  Store().WriteInteger("Info", "Time", 120001);
  Reopen();
  EXPECT_TRUE(leader->Ended());
  // Reopen replaces the fake view, so this count starts from 0 for the new window.
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(session->master.Stage, 0);
}

TEST_F(LeaderTest, ResumeOnTheInstructionPageStaysThere) {
  Start({.counter = 3});
  Reopen();
  EXPECT_EQ(leader->State().position, 0);
  // Each opening of the window on this page adds one.
  EXPECT_EQ(Store().ReadInteger("Clip_000", "Access", 0), 2);
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Инструкция");
}

TEST_F(LeaderTest, FailedSavesAreReportedAndTheTestGoesOn) {
  // Start would open the window at once, so the session is built by hand to break the path before
  // the first save.
  session = std::make_unique<TestSession>(TestBankShape{.counter = 3});
  session->BreakProtocolPath();
  Reopen();
  const std::string error = "Не могу сохранить файл\n" + session->master.ProtFile;
  ASSERT_EQ(boxes.TextsUtf8(), std::vector<std::string>{error});
  Next();
  EXPECT_EQ(leader->State().position, 1);
  // The second report comes with the move; the two ticks inside Next add none.
  EXPECT_EQ(boxes.TextsUtf8().size(), 2u);
  // The periodic save reports at most once a minute, and only when active.
  clock.Advance(59000);
  leader->TimerTick();
  EXPECT_EQ(boxes.TextsUtf8().size(), 2u);
  // Now 61 seconds have passed since the report made on the move, against 59 at the tick before.
  clock.Advance(2000);
  leader->TimerTick();
  EXPECT_EQ(boxes.TextsUtf8().size(), 3u);
  Ticks(30);
  EXPECT_EQ(boxes.TextsUtf8().size(), 3u);
  view.active = false;
  // With the 30 seconds above this makes 61 since the third report, so another would be due if the
  // window were active.
  Ticks(31);
  EXPECT_EQ(boxes.TextsUtf8().size(), 3u);
  EXPECT_EQ(boxes.TextsUtf8().back(), error);
}

}  // namespace
}  // namespace kvizor::testing
