/*
 * Pins down how a message box is composed from its text and its kind number. PrepareMsgBoxText
 * settles the text shown and whether it wraps, MsgBoxPicture reads the symbol out of the kind, and
 * LayOutMsgBox turns the kind and the measured text size into rectangles, focus and cancel flags.
 * The measured size comes in as plain numbers, so the expected positions can be worked out by hand
 * without a window or a font.
 */
#include "shell/msgbox_layout.h"

#include <gtest/gtest.h>

#include "platform/boxes.h"

namespace kvizor {
namespace {

struct TextCase {
  std::string text;
  std::string shown;
  bool wraps;
};

// A feed anywhere turns wrapping off, even one that is then dropped. The final feed is dropped
// when it is the sole one, so a lone feed becomes an empty text, while two feeds at the end both
// stay.
TEST(MsgBoxTextTest, LineFeedsDecideWrapping) {
  const TextCase cases[] = {
      {"one line", "one line", true},
      {"", "", true},
      {"ends with its only feed\n", "ends with its only feed", false},
      {"\n", "", false},
      {"text\ndetail", "text\ndetail", false},
      {"text\ndetail\n", "text\ndetail\n", false},
      {"two\n\n", "two\n\n", false},
  };
  for (const TextCase& c : cases) {
    const MsgBoxText got = PrepareMsgBoxText(c.text);
    EXPECT_EQ(got.text, c.shown) << c.text;
    EXPECT_EQ(got.wraps, c.wraps) << c.text;
  }
}

TEST(MsgBoxPictureTest, PictureFieldPicksTheSymbol) {
  EXPECT_EQ(MsgBoxPicture(kInfoKind), 1);
  EXPECT_EQ(MsgBoxPicture(kQuestionKind), 2);
  EXPECT_EQ(MsgBoxPicture(kErrorKind), 3);
  // Values without a symbol of their own give 0, not a neighbouring picture.
  EXPECT_EQ(MsgBoxPicture(0), 0);
  EXPECT_EQ(MsgBoxPicture(0x30), 0);
  EXPECT_EQ(MsgBoxPicture(0x80), 0);
}

// A short one-line text is 13 pixels high, as at design size.
constexpr int kLine = 13;

TEST(MsgBoxLayoutTest, QuestionShowsYesAndNoWithNoPreselected) {
  const MsgBoxLayout box = LayOutMsgBox(kQuestionKind, 203, kLine);
  EXPECT_EQ(box.visible, (std::array<bool, 3>{true, true, false}));
  // The index counts from 0, so 1 is the second button.
  EXPECT_EQ(box.focused, 1);
  EXPECT_EQ(box.picture, 2);
  EXPECT_FALSE(box.first_in_window_font);
  // Escape presses Нет: only the last visible button stays a cancel button.
  EXPECT_FALSE(box.cancel[0]);
  EXPECT_TRUE(box.cancel[1]);
  // Two buttons centred: (263 - 150 - 10) / 2 = 51.
  EXPECT_EQ(box.buttons[0], (BoxRect{51, 51, 75, 25}));
  EXPECT_EQ(box.buttons[1], (BoxRect{136, 51, 75, 25}));
}

TEST(MsgBoxLayoutTest, InformationShowsOneBlackYesCentred) {
  const MsgBoxLayout box = LayOutMsgBox(kInfoKind, 203, kLine);
  EXPECT_EQ(box.VisibleCount(), 1);
  EXPECT_EQ(box.focused, 0);
  EXPECT_TRUE(box.cancel[0]);
  EXPECT_TRUE(box.first_in_window_font);
  // One button of 75 in a client width of 263: (263 - 75) / 2 = 94.
  EXPECT_EQ(box.buttons[0], (BoxRect{94, 51, 75, 25}));
  EXPECT_EQ(box.picture, 1);
}

TEST(MsgBoxLayoutTest, ShortTextStandsCentredBesideThePicture) {
  const MsgBoxLayout box = LayOutMsgBox(kErrorKind, 120, kLine);
  // d = 13 - 32 = -19: the label moves down by 19 / 2 = 9.
  EXPECT_EQ(box.label, (BoxRect{51, 18, 120, kLine}));
  // This text needs just 51 + 120 + 9 = 180, yet the box keeps its design width of 263.
  EXPECT_EQ(box.client_width, 263);
  EXPECT_EQ(box.client_height, 85);
}

TEST(MsgBoxLayoutTest, WrappedTextGrowsTheBoxDownwards) {
  const int height = 5 * kLine;  // five wrapped lines
  const MsgBoxLayout box = LayOutMsgBox(kErrorKind, 203, height);
  EXPECT_EQ(box.label, (BoxRect{51, 9, 203, height}));
  // Five lines are 65 pixels, 33 more than the picture's 32: the height goes from 85 to 118 and
  // the buttons from 51 to 84, while the label stays at 9.
  EXPECT_EQ(box.client_height, 85 + height - 32);
  EXPECT_EQ(box.client_width, 263);
  EXPECT_EQ(box.buttons[0].top, 51 + height - 32);
}

TEST(MsgBoxLayoutTest, TextAsHighAsThePictureMovesNothing) {
  const MsgBoxLayout box = LayOutMsgBox(kInfoKind, 203, 32);
  EXPECT_EQ(box.label.top, 9);
  EXPECT_EQ(box.client_height, 85);
  EXPECT_EQ(box.buttons[0].top, 51);
}

TEST(MsgBoxLayoutTest, WideUnwrappedTextWidensTheBoxWithNineToSpare) {
  const MsgBoxLayout box = LayOutMsgBox(kInfoKind, 400, kLine);
  EXPECT_EQ(box.client_width, 51 + 400 + 9);
  EXPECT_EQ(box.label.left + box.label.width + 9, box.client_width);
  // The one button is centred in the wider row.
  EXPECT_EQ(box.buttons[0].left, (460 - 75) / 2);
}

TEST(MsgBoxLayoutTest, ThreeButtonsLeftToRightTenApart) {
  const MsgBoxLayout box = LayOutMsgBox(3 | 0x20, 203, kLine);
  EXPECT_EQ(box.VisibleCount(), 3);
  // The row takes 3 * 75 + 2 * 10 = 245, so it starts at (263 - 245) / 2 = 9 and each further
  // button stands 85 to the right.
  EXPECT_EQ(box.buttons[0].left, 9);
  EXPECT_EQ(box.buttons[1].left, 94);
  EXPECT_EQ(box.buttons[2].left, 179);
  EXPECT_EQ(box.cancel, (std::array<bool, 3>{false, false, true}));
}

TEST(MsgBoxLayoutTest, PreselectionNeedsTheButtonShown) {
  struct Case {
    int kind;
    int focused;
  };
  // 0x100 asks for the second button and 0x200 for the third. Kind 4 shows two buttons, so 4 |
  // 0x200 falls back to index 0 instead of focusing a hidden one.
  const Case cases[] = {
      {3 | 0x100, 1}, {3 | 0x200, 2}, {4 | 0x200, 0}, {0 | 0x100, 0}, {4 | 0x300, 0}, {3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayOutMsgBox(c.kind, 203, kLine).focused, c.focused) << c.kind;
}

TEST(MsgBoxLayoutTest, OddButtonFieldsShowYesAlone) {
  for (int buttons : {0, 1, 2, 5, 15}) {
    EXPECT_EQ(LayOutMsgBox(buttons, 203, kLine).VisibleCount(), 1) << buttons;
  }
}

}  // namespace
}  // namespace kvizor
