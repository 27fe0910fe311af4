/*
 * Checks the answer controls as plain values, with no window: a panel is laid out from type bits
 * and a stored response, changed by digit keys, and read back as a response string. VisibleLefts
 * and Checked reduce a panel to a list or a digit string, so table cases can compare it in one
 * step. Radio and check panels get the same inputs side by side, which shows where their rules
 * part.
 */
#include "testwindow/answer_logic.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp1251.h"

namespace kvizor {
namespace {

// Hidden buttons are left out, so comparing the list checks the number of visible buttons as well
// as their places.
std::vector<int> VisibleLefts(const AnswerPanel& panel) {
  std::vector<int> lefts;
  for (const AnswerButton& button : panel.buttons) {
    if (button.visible) lefts.push_back(button.left);
  }
  return lefts;
}

// Visibility is ignored on purpose of the cases below: a hidden button that was wrongly checked
// would show up in the string. Buttons are numbered from 1 but stored from 0.
std::string Checked(const AnswerPanel& panel) {
  std::string numbers;
  for (int k = 1; k <= kAnswerButtons; ++k) {
    if (panel.buttons[k - 1].checked) numbers += static_cast<char>('0' + k);
  }
  return numbers;
}

// Values 1, 2, 4 and 8 give two, three, four and five options, and 0 gives five. With 12 = 8 + 4
// the 4 decides, so four buttons show.
TEST(AnswerLayoutTest, TypeBitsGiveTheButtonsAndTheirEvenSpread) {
  struct Case {
    std::int32_t type_bits;
    int options;
    std::vector<int> lefts;
  } cases[] = {
      {0, 5, {12, 53, 94, 135, 176}}, {1, 2, {54, 137}},           {3, 2, {54, 137}},
      {2, 3, {33, 95, 157}},          {6, 3, {33, 95, 157}},  // lowest set bit wins
      {4, 4, {20, 69, 118, 167}},     {12, 4, {20, 69, 118, 167}}, {8, 5, {12, 53, 94, 135, 176}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptionCount(c.type_bits), c.options) << c.type_bits;
    EXPECT_EQ(VisibleLefts(LayOutRadioPanel(c.type_bits, "")), c.lefts) << c.type_bits;
    EXPECT_EQ(VisibleLefts(LayOutCheckPanel(c.type_bits, "")), c.lefts) << c.type_bits;
  }
}

// A radio panel takes the response as one button number, so "25" checks nothing and remembered
// falls back to 1. A check panel takes it digit by digit: "25" checks 2 and 5, and "135" with
// three options keeps only 1 and 3.
TEST(AnswerLayoutTest, StoredResponseChecksTheButtons) {
  struct Case {
    std::int32_t type_bits;
    const char* response;
    const char* radio;  // checked radio buttons
    int remembered;
    const char* check;  // checked check buttons
  } cases[] =
      {
          {0, "3", "3", 3, "3"},   {0, "25", "", 1, "25"},
          {0, "", "", 1, ""},      {0, "0", "", 1, ""},
          {0, "abc", "", 1, ""},   {0, "7", "", 1, ""},
          {1, "3", "", 1, ""},  // button 3 hidden with two options
          {2, "135", "", 1, "13"}, {0, "531", "", 1, "135"},
          {0, "2x", "", 1, ""},  // not a whole number
      };
  for (const Case& c : cases) {
    const AnswerPanel radio = LayOutRadioPanel(c.type_bits, c.response);
    EXPECT_EQ(Checked(radio), c.radio) << c.type_bits << " '" << c.response << "'";
    EXPECT_EQ(radio.remembered, c.remembered) << c.type_bits << " '" << c.response << "'";
    EXPECT_EQ(Checked(LayOutCheckPanel(c.type_bits, c.response)), c.check)
        << c.type_bits << " '" << c.response << "'";
  }
}

TEST(SetUpAnswerTest, ShowsTheControlOfTheMode) {
  const AnswerSetup radio = SetUpAnswer(kSingleChoice, 0, "4");
  EXPECT_TRUE(radio.radio_shown);
  EXPECT_FALSE(radio.check_shown);
  EXPECT_FALSE(radio.edit_shown);
  EXPECT_FALSE(radio.set_edit_text);
  EXPECT_EQ(radio.focus, AnswerFocus::kRadioButton);
  EXPECT_EQ(radio.focus_button, 4);

  const AnswerSetup check = SetUpAnswer(kMultipleChoice, 2, "23");
  EXPECT_TRUE(check.check_shown);
  EXPECT_FALSE(check.radio_shown);
  EXPECT_EQ(Checked(check.check), "23");
  // Radio focus followed the stored choice, but here it goes to button 1 although 2 and 3 are the
  // checked ones.
  EXPECT_EQ(check.focus, AnswerFocus::kCheckButton);
  EXPECT_EQ(check.focus_button, 1);

  const AnswerSetup text = SetUpAnswer(kTextAnswer, 4, "12-3");
  EXPECT_TRUE(text.edit_shown);
  EXPECT_TRUE(text.set_edit_text);
  EXPECT_EQ(text.edit_text, "12-3");
  EXPECT_EQ(text.focus, AnswerFocus::kEdit);

  // A mode without a control must take no focus and leave the edit text alone, even when a
  // response is stored.
  for (std::int32_t mode : {3, -1}) {
    const AnswerSetup none = SetUpAnswer(mode, 0, "2");
    EXPECT_FALSE(none.radio_shown || none.check_shown || none.edit_shown) << mode;
    EXPECT_FALSE(none.set_edit_text) << mode;
    EXPECT_EQ(none.focus, AnswerFocus::kNone) << mode;
  }
}

TEST(PanelResponseTest, VisibleCheckedButtonsInAscendingOrder) {
  AnswerPanel panel = LayOutCheckPanel(0, "");
  // Checked in the order 5, 1, 3, so "135" can only come from the buttons' positions.
  panel.buttons[4].checked = true;
  panel.buttons[0].checked = true;
  panel.buttons[2].checked = true;
  EXPECT_EQ(PanelResponse(panel), "135");
  // The button stays checked; being hidden is enough to drop it from the response.
  panel.buttons[4].visible = false;
  EXPECT_EQ(PanelResponse(panel), "13");
  EXPECT_EQ(PanelResponse(LayOutCheckPanel(0, "")), "");
}

TEST(PressAnswerDigitTest, DigitsToggleTheirButtons) {
  struct Step {
    unsigned char key;
    bool handled, beep;
    const char* response;  // after the key, when handled
  };
  struct Case {
    const char* what;
    // True uses a radio panel, where a digit clears the other buttons; false uses a check panel,
    // where digits toggle independently: "25" becomes "5" after key 2 and "45" after key 4.
    bool chained;
    std::int32_t type_bits;
    const char* stored;
    std::vector<Step> steps;
  } cases[] = {
      {"radio: the chosen digit unchecks", true, 0, "3", {{'3', true, false, ""}}},
      {"radio: another digit moves the choice",
       true,
       0,
       "3",
       {{'2', true, false, "2"}, {'5', true, false, "5"}}},
      {"check: 25, then 2, then 4",
       false,
       0,
       "25",
       {{'2', true, false, "5"}, {'4', true, false, "45"}}},
      {"digits without a visible button beep",
       false,
       4,
       "1",
       {{'5', false, true, ""}, {'0', false, true, ""}, {'9', false, true, ""}}},
      {"other characters beep, the space is the button's own",
       true,
       0,
       "1",
       {{'a', false, true, ""}, {' ', false, false, ""}}},
  };
  for (const Case& c : cases) {
    AnswerPanel panel = c.chained ? LayOutRadioPanel(c.type_bits, c.stored)
                                  : LayOutCheckPanel(c.type_bits, c.stored);
    for (const Step& step : c.steps) {
      // PressAnswerDigit changes the panel in place, and the change carries over to the next step.
      // The copy lets an unhandled key be shown to leave the checks as they were.
      const AnswerPanel before = panel;
      const DigitKeyResult result = PressAnswerDigit(panel, c.chained, step.key);
      EXPECT_EQ(result.handled, step.handled) << c.what << ", key " << step.key;
      EXPECT_EQ(result.beep, step.beep) << c.what << ", key " << step.key;
      if (step.handled) {
        EXPECT_EQ(result.response, step.response) << c.what << ", key " << step.key;
        // Focus and remembered follow the digit even when the press unchecked its button, as with
        // 3 on a stored "3".
        EXPECT_EQ(result.focus_button, step.key - '0') << c.what;
        EXPECT_EQ(panel.remembered, step.key - '0') << c.what;
      } else {
        EXPECT_EQ(Checked(panel), Checked(before)) << c.what << ", key " << step.key;
      }
    }
  }
}

// Bit 1 admits Cyrillic, 2 Latin, and 4 digits with the hyphen; the classes add up, so 5 takes
// "я1-" but refuses "a". With 0 nothing listed is refused.
TEST(AnswerKeyAdmittedTest, TypeBitsChooseTheAdmittedClasses) {
  struct Case {
    std::int32_t type_bits;
    const char* admitted;  // UTF-8
    const char* refused;
  } cases[] = {
      {0, "aZяЁ1- .,=", ""},  {4, "0123456789-", "aZяЁ .+"},
      {1, "аяАЯёЁ", "aZ1- "}, {2, "azAZ", "яЁ1- "},
      {3, "aZяЁ", "1- "},     {5, "я1-", "a "},
  };
  for (const Case& c : cases) {
    // In CP1251 a letter is one byte, so the loop tries whole characters; in UTF-8 a Cyrillic
    // letter would fall apart into two keys.
    for (unsigned char key : Cp1251FromUtf8(c.admitted)) {
      EXPECT_TRUE(AnswerKeyAdmitted(c.type_bits, key)) << c.type_bits << " '" << key << "'";
    }
    for (unsigned char key : Cp1251FromUtf8(c.refused)) {
      EXPECT_FALSE(AnswerKeyAdmitted(c.type_bits, key)) << c.type_bits << " '" << key << "'";
    }
    // Backspace and tab must pass under all the listed type bits, or the field could not be
    // corrected or left by keyboard.
    EXPECT_TRUE(AnswerKeyAdmitted(c.type_bits, '\b')) << c.type_bits;
    EXPECT_TRUE(AnswerKeyAdmitted(c.type_bits, '\t')) << c.type_bits;
  }
}

}  // namespace
}  // namespace kvizor
