// Pictures, captions and the answer controls of the clip on screen.
#include <fstream>

#include "leader_fixture.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "support/raised_message.h"

namespace kvizor::testing {
namespace {

TEST_F(LeaderTest, PicturesAreDecodedWithTheBottomLeftColourTransparent) {
  Start({.counter = 2, .picture_side = 700});
  Next();
  ASSERT_EQ(view.picture.width, 700);
  EXPECT_EQ(view.picture.height, 2);
  EXPECT_EQ(view.picture.At(699, 0), 0xFF000000u | TaskColour(1));
  EXPECT_EQ(view.picture.At(0, 1) >> 24, 0u);
  const int clears = view.clears;
  Next();
  EXPECT_EQ(view.clears, clears + 1);  // every clip starts at the top-left
  EXPECT_EQ(view.picture.At(1, 0), 0xFF000000u | TaskColour(2));
  // The compressed bytes are given back after each showing.
  EXPECT_TRUE(session->master.Bank.Tasks[1]->Variants[0]->Picture.bytes.empty());
}

TEST_F(LeaderTest, EmptyInstructionPictureShowsAnEmptyPage) {
  session = std::make_unique<TestSession>(TestBankShape{});
  session->master.Bank.Director.clear();
  Reopen();
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Инструкция");
  EXPECT_TRUE(view.picture.Empty());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LeaderTest, CaptionCountsDifferentTasksAlsoWhenOneComesBack) {
  Start({.counter = 40, .jump = 1});
  for (int i = 0; i < 7; ++i) Next();
  leader->JumpTo(3);
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Представлено заданий 7 из 40");
}

TEST_F(LeaderTest, PictureFailuresNameTheirCause) {
  Start({.counter = 3});
  // Damaged picture bytes: the caption is set, the task area stays empty.
  {
    std::fstream file(session->master.TestFile, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4);
    file.write("garbage!", 8);
  }
  Ticks(2);
  EXPECT_EQ(RaisedMessage([&] { leader->BN_MoveClick(); }), "Не могу показать задание.");
  EXPECT_EQ(view.CaptionUtf8(), "Тест - Представлено заданий 1 из 3");
  EXPECT_TRUE(view.picture.Empty());

  session->RemoveBankFile();
  Ticks(2);
  EXPECT_EQ(RaisedMessage([&] { leader->BN_MoveClick(); }),
            "Не могу открыть тест\n" + session->master.TestFile);
}

// Opening fails as a move does: the error box, then the window with what it
// has, and the examinee goes on.
TEST_F(LeaderTest, AFailedOpeningShowsTheErrorAndTheWindowGoesOn) {
  struct Case {
    const char* what;
    std::function<void(TestSession&)> damage;
    std::string message;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {"damaged instruction picture", [](TestSession& s) { s.master.Bank.Director = "garbage!"; },
       "Не могу показать задание.", "Тест - Инструкция"},
      {"stored link outside the bank",
       [](TestSession& s) {
         s.master.Manual.WriteInteger("Info", "Clip", 1);
         s.master.Manual.WriteInteger("Clip_001", "Task", 1);
         s.master.Manual.WriteInteger("Clip_001", "Link", 7);
       },
       "Не могу найти в банке\nзадание 0.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session = std::make_unique<TestSession>(TestBankShape{});
    c.damage(*session);
    boxes.shown.clear();
    Reopen();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, kErrorKind);
    EXPECT_EQ(boxes.TextsUtf8()[0], c.message);
    EXPECT_FALSE(leader->State().ended);
    EXPECT_TRUE(view.picture.Empty());
    EXPECT_EQ(view.CaptionUtf8(), c.caption);
    Next();
    EXPECT_EQ(leader->State().position, 1);
    EXPECT_FALSE(view.picture.Empty());
  }
}

TEST_F(LeaderTest, OnlyTheExaminersChangesReachTheResponse) {
  Start({.counter = 3, .modes = {{0, 1}, {1, 2}, {2, 4}}});
  Next();  // radio with two options
  EXPECT_FALSE(view.answer.radio.buttons[2].visible);
  leader->AnswerButtonKey(true, '2');
  EXPECT_EQ(leader->State().response, "2");
  EXPECT_EQ(view.focused_button, 2);
  EXPECT_EQ(leader->RememberedButton(true), 2);
  leader->AnswerButtonKey(true, '3');  // no third button
  EXPECT_EQ(beeper.count, 1);
  leader->AnswerButtonKey(true, ' ');  // the focused button toggles by itself
  EXPECT_EQ(beeper.count, 1);
  leader->AnswerButtonFocused(true, 1);
  EXPECT_EQ(leader->RememberedButton(true), 1);

  Next();  // check panel with three options
  EXPECT_EQ(leader->State().response, "");
  leader->AnswerClicked(false, {true, false, true, false, false});
  EXPECT_EQ(leader->State().response, "13");

  Next();  // text of digits and hyphen
  leader->AnswerTextEdited("12-3");
  EXPECT_EQ(leader->State().response, "12-3");
  EXPECT_EQ(Read(2, "Resp"), "13");
}

}  // namespace
}  // namespace kvizor::testing
