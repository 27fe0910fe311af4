/*
 * Turns what the fake window recorded into UTF-8 text for assertions, converting from code page
 * 1251 and condensing the jump bar into one line.
 */
#include "fake_leader_view.h"

#include "platform/cp1251.h"

namespace kvizor::testing {

std::string FakeLeaderView::CaptionUtf8() const {
  return Utf8FromCp1251(caption);
}
std::string FakeLeaderView::ClockUtf8() const {
  return Utf8FromCp1251(clock);
}

std::string FakeLeaderView::BarText() const {
  std::string text;
  for (const JumpButtonLook& button : bar.buttons) {
    if (!button.shown) continue;
    // Added before a caption, so hidden buttons leave no stray spaces.
    if (!text.empty()) text += ' ';
    text += button.caption;
    if (button.filled) text += '*';
    if (button.colour == JumpColour::kMarked) text += '!';
  }
  return text;
}

}  // namespace kvizor::testing
