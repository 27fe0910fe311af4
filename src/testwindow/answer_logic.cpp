/*
 * Turns a variant's mode, type bits and stored response into the state of the answer controls, and
 * button state back into a response. SetUpAnswer picks the control; for choices, the panel layout
 * restores the checks from the response. PressAnswerDigit later changes such a panel and has
 * PanelResponse read it back, so the two agree after a handled key. The type bits give the option
 * count for choices but the admitted characters for text.
 */
#include "testwindow/answer_logic.h"

#include "platform/char_classes.h"
#include "storage/manual.h"

namespace kvizor {
namespace {

// Left of button k (1..n) when n buttons spread over the panel with equal gaps.
int ButtonLeft(int k, int n) {
  // Five buttons leave 220 - 145 = 75, so a gap of 12 and lefts 12, 53, 94, 135 and 176; the
  // remainder of the division widens the right margin.
  const int gap = (kAnswerPanelWidth - n * kAnswerButtonWidth) / (n + 1);
  return k * gap + (k - 1) * kAnswerButtonWidth;
}

AnswerPanel LayOut(std::int32_t type_bits) {
  AnswerPanel panel;
  const int n = OptionCount(type_bits);
  for (int k = 1; k <= kAnswerButtons; ++k) {
    AnswerButton& button = panel.buttons[k - 1];
    button.visible = k <= n;
    if (button.visible) button.left = ButtonLeft(k, n);
  }
  return panel;
}

// The response read as a whole integer, as stored integers are read.
std::int32_t ResponseNumber(const std::string& response) {
  return ParseStoredInteger(response, 0);
}

}  // namespace

int OptionCount(std::int32_t type_bits) {
  // The lowest set bit wins: 3 gives two options, and 0 gives five.
  if (type_bits & 1) return 2;
  if (type_bits & 2) return 3;
  if (type_bits & 4) return 4;
  return 5;
}

AnswerPanel LayOutRadioPanel(std::int32_t type_bits, const std::string& response) {
  AnswerPanel panel = LayOut(type_bits);
  // Text that is no integer reads as 0, which matches no button, so none is checked and button 1
  // stays remembered.
  const std::int32_t chosen = ResponseNumber(response);
  for (int k = 1; k <= kAnswerButtons; ++k) {
    AnswerButton& button = panel.buttons[k - 1];
    button.checked = button.visible && k == chosen;
    if (button.checked) panel.remembered = k;
  }
  return panel;
}

AnswerPanel LayOutCheckPanel(std::int32_t type_bits, const std::string& response) {
  AnswerPanel panel = LayOut(type_bits);
  // "135" checks buttons 1, 3 and 5, while an empty response becomes "0" and checks none.
  const std::string digits = std::to_string(ResponseNumber(response));
  for (int k = 1; k <= kAnswerButtons; ++k) {
    AnswerButton& button = panel.buttons[k - 1];
    button.checked = button.visible && digits.find(static_cast<char>('0' + k)) != std::string::npos;
  }
  return panel;
}

AnswerSetup SetUpAnswer(std::int32_t mode, std::int32_t type_bits, const std::string& response) {
  AnswerSetup setup;
  if (mode == kSingleChoice) {
    setup.radio = LayOutRadioPanel(type_bits, response);
    setup.radio_shown = true;
    setup.focus = AnswerFocus::kRadioButton;
    setup.focus_button = setup.radio.remembered;
  } else if (mode == kMultipleChoice) {
    setup.check = LayOutCheckPanel(type_bits, response);
    setup.check_shown = true;
    setup.focus = AnswerFocus::kCheckButton;
    setup.focus_button = 1;
  } else if (mode == kTextAnswer) {
    setup.set_edit_text = true;
    setup.edit_text = response;
    setup.edit_shown = true;
    setup.focus = AnswerFocus::kEdit;
  }
  return setup;
}

std::string PanelResponse(const AnswerPanel& panel) {
  std::string response;
  for (int k = 1; k <= kAnswerButtons; ++k) {
    const AnswerButton& button = panel.buttons[k - 1];
    if (button.visible && button.checked) response += static_cast<char>('0' + k);
  }
  return response;
}

DigitKeyResult PressAnswerDigit(AnswerPanel& panel, bool chained, unsigned char c) {
  DigitKeyResult result;
  const int k = c - '0';
  // k is a signed int, so a character below '0' gives a negative number and is refused before it
  // can index the array.
  if (k < 1 || k > kAnswerButtons || !panel.buttons[k - 1].visible) {
    result.beep = c != ' ';  // the focused button toggles itself on a space
    return result;
  }
  AnswerButton& pressed = panel.buttons[k - 1];
  pressed.checked = !pressed.checked;
  // Pressing the checked button of a chained panel just clears it, leaving an empty response.
  if (chained && pressed.checked) {
    for (AnswerButton& other : panel.buttons) {
      if (&other != &pressed) other.checked = false;
    }
  }
  panel.remembered = k;
  result.handled = true;
  result.focus_button = k;
  result.response = PanelResponse(panel);
  return result;
}

bool AnswerKeyAdmitted(std::int32_t type_bits, unsigned char c) {
  if (type_bits == 0 || IsEditKey(c)) return true;
  // The bits add up: 5 admits Cyrillic letters, digits and the hyphen.
  if ((type_bits & 1) && IsCyrillicLetter(c)) return true;
  if ((type_bits & 2) && IsLatinLetter(c)) return true;
  return (type_bits & 4) && (IsDecimalDigit(c) || c == '-');
}

}  // namespace kvizor
