// The answer controls: only the examinee's own changes reach the response.
#include "platform/boxes.h"
#include "testwindow/leader.h"

namespace kvizor {

// Takes over the checks the window reports, with no view call in return; the response stays in
// state_ until MoveTo stores it.
void TLeader::AnswerClicked(bool radio, const std::array<bool, kAnswerButtons>& checked) {
  AnswerPanel& panel = radio ? radio_ : check_;
  for (int k = 0; k < kAnswerButtons; ++k) panel.buttons[k].checked = checked[k];
  state_.response = PanelResponse(panel);
}

void TLeader::AnswerButtonFocused(bool radio, int button) {
  // Numbers outside 1..5 leave the remembered button as it was.
  if (button >= 1 && button <= kAnswerButtons) (radio ? radio_ : check_).remembered = button;
}

int TLeader::RememberedButton(bool radio) const {
  return (radio ? radio_ : check_).remembered;
}

void TLeader::AnswerButtonKey(bool radio, unsigned char c) {
  AnswerPanel& panel = radio ? radio_ : check_;
  // The radio flag doubles as chained, so checking a radio button clears the others; panel is a
  // reference, so the press changes the leader's own panel.
  const DigitKeyResult result = PressAnswerDigit(panel, radio, c);
  if (result.handled) {
    state_.response = result.response;
    view_.ShowAnswerPanel(radio, panel, result.focus_button);
  } else if (result.beep) {
    SignalBeep();
  }
}

void TLeader::AnswerTextEdited(const std::string& text) {
  state_.response = text;
}

}  // namespace kvizor
