#pragma once
// The message box's layout arithmetic, apart from the widgets: which buttons
// and picture a kind shows, how the label's text is prepared and how the
// window grows around the measured label.
#include <array>
#include <string>

namespace kvizor {

struct BoxRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const BoxRect&) const = default;
};

// Design geometry of the box.
inline constexpr int kMsgBoxClientWidth = 263;
inline constexpr int kMsgBoxClientHeight = 85;
inline constexpr BoxRect kMsgBoxLabel{51, 9, 203, 13};
inline constexpr BoxRect kMsgBoxPicture{9, 9, 32, 32};
inline constexpr int kMsgBoxButtonTop = 51;
inline constexpr int kMsgBoxButtonWidth = 75;
inline constexpr int kMsgBoxButtonHeight = 25;
inline constexpr int kMsgBoxButtonGap = 10;

// The label's text: line feeds kept or one trailing line feed dropped, and
// whether the label wraps words at its design width.
struct MsgBoxText {
  std::string text;
  bool wraps = false;
};
MsgBoxText PrepareMsgBoxText(const std::string& text);

// The picture of a kind: 1 information, 2 question, 3 error, 0 none.
int MsgBoxPicture(int kind);

struct MsgBoxLayout {
  int client_width = kMsgBoxClientWidth;
  int client_height = kMsgBoxClientHeight;
  BoxRect label;
  std::array<BoxRect, 3> buttons{};
  std::array<bool, 3> visible{};
  std::array<bool, 3> cancel{};  // which buttons Escape presses
  int focused = 0;               // index of the preselected button
  int picture = 0;
  bool first_in_window_font = false;  // Да alone: black bold, not green
  int VisibleCount() const { return visible[0] + visible[1] + visible[2]; }
};

// Lays the box out for a kind and the label's measured size.
MsgBoxLayout LayOutMsgBox(int kind, int label_width, int label_height);

}  // namespace kvizor
