// The jump bar, marks, typed jumps, the Alt keys and the fill toggle.
#include "leader_fixture.h"

namespace kvizor::testing {
namespace {

// Walks the cycle of one bar: a first visit, a jump ahead, marking and unmarking the current task,
// then a return. In BarText "*" stands after the current task and "!" after a marked one.
TEST_F(LeaderTest, JumpsMoveAndTheCurrentTargetTogglesItsMark) {
  Start({.counter = 5, .jump = 1});
  EXPECT_TRUE(view.jump_panel);
  EXPECT_EQ(view.BarText(), "1 2 3 4 5");
  Next();
  EXPECT_EQ(view.BarText(), "1* 2 3 4 5");
  leader->JumpTo(4);
  EXPECT_EQ(leader->State().position, 4);
  // The map holds one letter per task in task order: G at 1 and 4, which have been shown, and B at
  // the three that have not.
  EXPECT_EQ(leader->State().state_map, "GBBGB");
  EXPECT_EQ(view.BarText(), "1 2 3 4* 5");
  EXPECT_EQ(view.bar.buttons[0].colour, JumpColour::kPresented);
  EXPECT_EQ(view.bar.buttons[1].colour, JumpColour::kFresh);

  // Clicking the button of the task on screen acts like JumpTo with the current position: it
  // toggles the mark and stays put. Task 4 was shown second, so its mark is stored in clip 2, as
  // Mode 2 when set and 1 when cleared.
  leader->TB_JumpClick(4);
  EXPECT_EQ(Read(2, "Mode"), "2");
  EXPECT_EQ(view.BarText(), "1 2 3 4*! 5");
  leader->JumpTo(4);
  EXPECT_EQ(Read(2, "Mode"), "1");
  leader->JumpTo(4);

  // Back to task 1: its clip moves to the end, the caption counts tasks.
  leader->JumpTo(1);
  // Task 4 slides down to clip 1, so clip 1 now links to 4 and task 1 becomes clip 2. The count
  // stays at two clips, because a return moves the old record instead of adding a third.
  EXPECT_EQ(leader->State().clip, 2);
  EXPECT_EQ(Read(1, "Link"), "4");
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Представлено заданий 2 из 5");
  EXPECT_EQ(view.BarText(), "1* 2 3 4! 5");
  EXPECT_EQ(beeper.count, 0);
}

TEST_F(LeaderTest, RefusedJumpsOnlyBeep) {
  Start({.counter = 5, .jump = 1});
  Next();
  // The targets sit just outside both ends of 1..5 (0 and 6) and well beyond them. Each must add
  // exactly one beep and leave the position alone.
  for (int target : {0, -1, 6, 100}) {
    const int before = beeper.count;
    leader->JumpTo(target);
    EXPECT_EQ(beeper.count, before + 1) << target;
    EXPECT_EQ(leader->State().position, 1) << target;
  }
}

TEST_F(LeaderTest, ForwardOnlyRefusesJumpsPagesAndTypedNumbers) {
  Start({.counter = 25, .jump = 0});
  Next();
  leader->JumpTo(2);
  EXPECT_TRUE(leader->FormKeyDown(Alt(LeaderKey::kEquals)));
  EXPECT_TRUE(leader->FormKeyDown(Alt(LeaderKey::kMinus)));
  leader->FormKeyDown(Alt(LeaderKey::kDigit, 3));
  // A key event without Alt ends the typed number, so the jump to 3 is tried and refused only
  // here. It gives the fourth beep, after JumpTo, Alt+= and Alt+-.
  leader->FormKeyUp({LeaderKey::kOther, 0, false});
  EXPECT_EQ(beeper.count, 4);
  EXPECT_EQ(leader->State().position, 1);
  EXPECT_FALSE(view.bar.next);
}

// One row of the paging table. The previous flag is expected of both the previous and first
// buttons, and next of both the next and last ones, since each pair is enabled together.
struct PageCase {
  const char* name;
  int counter;
  int position;              // jumped to before the page clicks
  std::vector<char> clicks;  // m(ini) l(ess) n(ext, more) x (maxi)
  int beeps;
  const char* bar;
  bool previous, next;
};

class JumpBarPageTest : public LeaderTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(JumpBarPageTest, PagesOfTwentyButtons) {
  const PageCase& c = GetParam();
  Start({.counter = c.counter, .jump = 1});
  Next();
  // Position 1 is already current after Next, so jumping to it would set its mark and put "!" into
  // the expected bar.
  if (c.position != 1) leader->JumpTo(c.position);
  for (char click : c.clicks) {
    if (click == 'm') leader->PB_MiniClick();
    if (click == 'l') leader->PB_LessClick();
    if (click == 'n') leader->PB_MoreClick();
    if (click == 'x') leader->PB_MaxiClick();
  }
  EXPECT_EQ(beeper.count, c.beeps);
  EXPECT_EQ(view.BarText(), c.bar);
  EXPECT_EQ(view.bar.previous, c.previous);
  EXPECT_EQ(view.bar.first, c.previous);
  EXPECT_EQ(view.bar.next, c.next);
  EXPECT_EQ(view.bar.last, c.next);
}

// The star makes this text right only while task 1 is current; the last case, with task 22
// current, spells out its own page without it.
const char kFirstPage[] = "1* 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20";
const char kSecondPage[] = "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40";

// Pages hold 20 tasks, so 41 tasks give 1-20, 21-40 and a last page with 41 alone. With 20 tasks
// there is nowhere to go and all four clicks beep.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpBarPageTest,
    ::testing::Values(
        PageCase{"TwentyTasksOnePage", 20, 1, {'n', 'x', 'l', 'm'}, 4, kFirstPage, false, false},
        PageCase{"TwentyOneSecondPageHoldsOne", 21, 1, {'n'}, 0, "21", true, false},
        PageCase{"NextBeyondTheLastBeeps", 21, 1, {'n', 'n'}, 1, "21", true, false},
        PageCase{"BackToTheFirst", 21, 1, {'n', 'l'}, 0, kFirstPage, false, true},
        PageCase{"LastOfFortyOne", 41, 1, {'x'}, 0, "41", true, false},
        PageCase{"MiddlePage", 41, 1, {'x', 'l'}, 0, kSecondPage, true, true},
        PageCase{"FirstFromAnyPage", 41, 1, {'x', 'm'}, 0, kFirstPage, false, true},
        PageCase{"ShowsThePageOfTheTask", 25, 22, {}, 0, "21 22* 23 24 25", true, false},
        PageCase{"FirstTwiceBeepsTheSecondTime",
                 25,
                 22,
                 {'m', 'm'},
                 1,
                 "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
                 false,
                 true}),
    [](const auto& test) { return std::string(test.param.name); });

// The second JumpTo(22) only toggles the mark, yet the bar must leave page 1 for the page of task
// 22, or the new mark would be out of sight.
TEST_F(LeaderTest, MarkingBringsTheBarBackToTheTasksPage) {
  Start({.counter = 25, .jump = 1});
  Next();
  leader->JumpTo(22);
  leader->PB_MiniClick();
  leader->JumpTo(22);
  EXPECT_EQ(view.BarText(), "21 22*! 23 24 25");
}

TEST_F(LeaderTest, AltDigitsTypeAJumpPerformedOnRelease) {
  Start({.counter = 15, .jump = 1});
  Next();
  EXPECT_TRUE(leader->FormKeyDown(Alt(LeaderKey::kDigit, 1)));
  // Releasing a digit while Alt is still held performs nothing, so 1 and then 2 build up 12 and
  // the position stays at 1 until Alt goes.
  EXPECT_TRUE(leader->FormKeyUp(Alt(LeaderKey::kDigit, 1)));
  EXPECT_TRUE(leader->FormKeyDown(Alt(LeaderKey::kDigit, 2)));
  EXPECT_TRUE(leader->FormKeyUp(Alt(LeaderKey::kDigit, 2)));
  EXPECT_EQ(leader->State().position, 1);
  EXPECT_FALSE(leader->FormKeyUp({LeaderKey::kOther, 0, false}));  // Alt released
  EXPECT_EQ(leader->State().position, 12);

  // 0 alone is no position; the current one toggles its mark.
  leader->FormKeyDown(Alt(LeaderKey::kDigit, 0));
  leader->FormKeyUp({LeaderKey::kOther, 0, false});
  EXPECT_EQ(beeper.count, 1);
  leader->FormKeyDown(Alt(LeaderKey::kDigit, 1));
  leader->FormKeyDown(Alt(LeaderKey::kDigit, 2));
  // Losing activation finishes the typed number as releasing Alt does. Task 12 is already current,
  // so the jump marks it, which shows as R at index 11 of the map.
  leader->FormDeactivate();  // the window lost the activation
  EXPECT_EQ(leader->State().position, 12);
  EXPECT_EQ(leader->State().state_map[11], 'R');
  // A new number starts after the jump.
  leader->FormKeyDown(Alt(LeaderKey::kDigit, 3));
  // Alt is still down here, but a key that is not a digit also ends the number. Had the earlier 12
  // been kept, the target would be 123 and the jump refused.
  leader->FormKeyDown({LeaderKey::kOther, 0, true});
  EXPECT_EQ(leader->State().position, 3);
}

TEST_F(LeaderTest, ALongAltNumberWrapsAsA32BitOne) {
  Start({.counter = 15, .jump = 1});
  Next();
  for (const char digit : std::string("4294967308"))  // 2^32 + 12
    leader->FormKeyDown(Alt(LeaderKey::kDigit, digit - '0'));
  leader->FormDeactivate();
  // Reduced modulo 2^32 the number is 12, which lies within the 15 tasks, so the jump succeeds
  // instead of beeping.
  EXPECT_EQ(leader->State().position, 12);
}

struct ScrollCase {
  LeaderKey key;
  ScrollStep step;
};

TEST_F(LeaderTest, AltKeysScrollTheTaskAreaAndBeepWhenNothingMoves) {
  Start({.counter = 3});
  const ScrollCase cases[] = {
      {LeaderKey::kPageUp, ScrollStep::kPageUp},   {LeaderKey::kPageDown, ScrollStep::kPageDown},
      {LeaderKey::kHome, ScrollStep::kPageLeft},   {LeaderKey::kEnd, ScrollStep::kPageRight},
      {LeaderKey::kLeft, ScrollStep::kLineLeft},   {LeaderKey::kUp, ScrollStep::kLineUp},
      {LeaderKey::kRight, ScrollStep::kLineRight}, {LeaderKey::kDown, ScrollStep::kLineDown},
  };
  // Each key must cause exactly one scroll step with Alt and none without it. The list is cleared
  // before both halves, so that a step from one cannot satisfy the other.
  for (const ScrollCase& c : cases) {
    view.scrolls.clear();
    EXPECT_TRUE(leader->FormKeyDown(Alt(c.key)));
    EXPECT_EQ(view.scrolls, std::vector<ScrollStep>{c.step});
    EXPECT_TRUE(leader->FormKeyUp(Alt(c.key)));
    // Without Alt the key goes to the focused control.
    view.scrolls.clear();
    EXPECT_FALSE(leader->FormKeyDown({c.key, 0, false}));
    EXPECT_TRUE(view.scrolls.empty());
  }
  EXPECT_EQ(beeper.count, 0);
  // The view now reports that nothing moved, as at the end of the range; the key is still handled,
  // but with a beep.
  view.scroll_moves = false;
  leader->FormKeyDown(Alt(LeaderKey::kDown));
  EXPECT_EQ(beeper.count, 1);
  EXPECT_TRUE(leader->FormKeyDown(Alt(LeaderKey::kF1)));
  EXPECT_FALSE(leader->FormKeyDown(Alt(LeaderKey::kOther)));
}

TEST_F(LeaderTest, AltEnterFillsTheScreenAndGivesTheOldPlaceBack) {
  Start({.counter = 3});
  const WindowRect before = view.geometry;
  EXPECT_TRUE(leader->CanSizeOrMove());
  EXPECT_TRUE(leader->FormKeyDown(Alt(LeaderKey::kEnter)));
  EXPECT_EQ(view.geometry, view.screen);
  EXPECT_FALSE(leader->CanSizeOrMove());
  leader->FillToggle();
  EXPECT_EQ(view.geometry, before);
  EXPECT_TRUE(leader->CanSizeOrMove());
  // The flag flips only when the window really moved.
  view.placement_works = false;
  leader->FillToggle();
  EXPECT_TRUE(leader->CanSizeOrMove());
  // Three toggles, three raises: the window is brought to the front even when the placement fails.
  EXPECT_EQ(view.raised, 3);
}

}  // namespace
}  // namespace kvizor::testing
