#pragma once
// The answer controls of the test window as plain data: which control shows,
// where its buttons stand, which are checked, what the response becomes and
// which typed characters the text field admits. The window applies the result.
#include <array>
#include <cstdint>
#include <string>

namespace kvizor {

// Answer modes (the variant's "SortID").
inline constexpr std::int32_t kSingleChoice = 0;
inline constexpr std::int32_t kMultipleChoice = 1;
inline constexpr std::int32_t kTextAnswer = 2;

// Geometry of a button panel: 220 wide, buttons 29x17 at top 4.
inline constexpr int kAnswerPanelWidth = 220;
inline constexpr int kAnswerButtonWidth = 29;
inline constexpr int kAnswerButtonTop = 4;
inline constexpr int kAnswerButtons = 5;

// Number of options (2..5) given by the type bits of a choice variant.
int OptionCount(std::int32_t type_bits);

struct AnswerButton {
  bool visible = false;
  int left = 0;
  bool checked = false;
};

// The five buttons of a panel (index 0 is button 1) and the panel's
// remembered button (1..5), which takes the focus when the panel is entered.
struct AnswerPanel {
  std::array<AnswerButton, kAnswerButtons> buttons{};
  int remembered = 1;
};

// Lays out a radio panel (chained buttons: at most one checked, the one whose
// number the response is) or a check panel (every button whose digit occurs in
// the response), for the options of `type_bits`.
AnswerPanel LayOutRadioPanel(std::int32_t type_bits, const std::string& response);
AnswerPanel LayOutCheckPanel(std::int32_t type_bits, const std::string& response);

enum class AnswerFocus { kNone, kRadioButton, kCheckButton, kEdit };

// What SetUpAnswer shows for a mode. For an unknown mode nothing is shown and
// the edit is left as it was (set_edit_text false).
struct AnswerSetup {
  bool radio_shown = false;
  bool check_shown = false;
  bool edit_shown = false;
  AnswerPanel radio;
  AnswerPanel check;
  bool set_edit_text = false;
  std::string edit_text;  // CP1251, when set_edit_text
  AnswerFocus focus = AnswerFocus::kNone;
  int focus_button = 0;  // 1..5 for the two button foci
};
AnswerSetup SetUpAnswer(std::int32_t mode, std::int32_t type_bits, const std::string& response);

// The response of a panel: the numbers of the visible checked buttons in
// ascending order, written one after another ("135"), or empty.
std::string PanelResponse(const AnswerPanel& panel);

// A character typed while a button of the panel has the focus. When it names
// a visible button of the panel, that button takes the focus (and becomes the
// remembered one), its check state is inverted (for a chained panel, checking
// clears the others), and the response is recomputed. `handled` false means
// the window beeps; except for a space, which the focused button toggles by
// itself (`beep` false, nothing changed).
struct DigitKeyResult {
  bool handled = false;
  bool beep = false;
  int focus_button = 0;
  std::string response;
};
DigitKeyResult PressAnswerDigit(AnswerPanel& panel, bool chained, unsigned char c);

// True when the answer field of a text variant with `type_bits` admits the
// typed character: every character for 0; otherwise backspace and tab always,
// bit 0 Cyrillic letters, bit 1 Latin letters, bit 2 digits and the hyphen.
bool AnswerKeyAdmitted(std::int32_t type_bits, unsigned char c);

}  // namespace kvizor
