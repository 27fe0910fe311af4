/*
 * Works out a message box's text, buttons and geometry without touching a widget. LayOutMsgBox
 * reads three bit fields of `kind`, grows the window around the measured label and centres the
 * buttons in the final width.
 */
#include "shell/msgbox_layout.h"

namespace kvizor {

MsgBoxText PrepareMsgBoxText(const std::string& text) {
  const auto first_feed = text.find('\n');
  if (first_feed == std::string::npos) return {text, true};
  // "abc\n" loses its feed, while "a\nb\n" keeps both; neither wraps.
  if (first_feed + 1 == text.size()) return {text.substr(0, first_feed), false};
  return {text, false};
}

int MsgBoxPicture(int kind) {
  switch ((kind >> 4) & 0xF) {
    case 4:
      return 1;
    case 2:
      return 2;
    case 1:
      return 3;
    default:
      return 0;
  }
}

namespace {

void ChooseButtons(int kind, MsgBoxLayout& box) {
  // In kind 0x124 the low field 4 shows two buttons, 2 picks the picture and 1 focuses the second
  // button.
  const int buttons = kind & 0xF;
  box.visible = {true, buttons == 3 || buttons == 4, buttons == 3};
  const int preselect = (kind >> 8) & 0xF;
  box.focused = 0;
  if (preselect == 1 && box.visible[1]) box.focused = 1;
  if (preselect == 2 && box.visible[2]) box.focused = 2;
  const int n = box.VisibleCount();
  // Among the visible buttons only the last answers Escape; hidden ones may be flagged too.
  box.cancel = {n <= 1, n <= 2, true};
  box.first_in_window_font = n == 1;
}

void PlaceButtonRow(MsgBoxLayout& box, int top) {
  const int n = box.VisibleCount();
  // Two buttons in a width of 263 start at (263 - 150 - 10) / 2 = 51 and at 136.
  int left = (box.client_width - n * kMsgBoxButtonWidth - (n - 1) * kMsgBoxButtonGap) / 2;
  for (BoxRect& button : box.buttons) {
    button = {left, top, kMsgBoxButtonWidth, kMsgBoxButtonHeight};
    left += kMsgBoxButtonWidth + kMsgBoxButtonGap;
  }
}

}  // namespace

MsgBoxLayout LayOutMsgBox(int kind, int label_width, int label_height) {
  MsgBoxLayout box;
  box.picture = MsgBoxPicture(kind);
  ChooseButtons(kind, box);
  box.label = {kMsgBoxLabel.left, kMsgBoxLabel.top, label_width, label_height};

  int button_top = kMsgBoxButtonTop;
  // A 45-pixel label adds 13 to the window height and button top; a 13-pixel one moves down 9 to
  // sit level with the picture's middle.
  const int d = label_height - kMsgBoxPicture.height;
  if (d > 0) {
    box.client_height += d;
    button_top += d;
  } else {
    box.label.top += (-d) / 2;
  }
  const int e = box.label.left + box.label.width + 9 - box.client_width;
  if (e > 0) box.client_width += e;
  PlaceButtonRow(box, button_top);
  return box;
}

}  // namespace kvizor
