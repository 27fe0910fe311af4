// The keyboard commands (Alt held alone) and the fill toggle.
#include "platform/boxes.h"
#include "testwindow/leader.h"

namespace kvizor {
namespace {

// The scroll of an Alt key, if it is one.
bool ScrollOf(LeaderKey key, ScrollStep& step) {
  switch (key) {
    case LeaderKey::kPageUp:
      step = ScrollStep::kPageUp;
      return true;
    case LeaderKey::kPageDown:
      step = ScrollStep::kPageDown;
      return true;
    case LeaderKey::kHome:
      step = ScrollStep::kPageLeft;
      return true;
    case LeaderKey::kEnd:
      step = ScrollStep::kPageRight;
      return true;
    case LeaderKey::kLeft:
      step = ScrollStep::kLineLeft;
      return true;
    case LeaderKey::kUp:
      step = ScrollStep::kLineUp;
      return true;
    case LeaderKey::kRight:
      step = ScrollStep::kLineRight;
      return true;
    case LeaderKey::kDown:
      step = ScrollStep::kLineDown;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Digits pressed with Alt gather into one number. Any other key press first closes that number
// through FormDeactivate, so a pending jump runs before the key's own command. The result true
// means that the key is used up.
bool TLeader::FormKeyDown(const KeyStroke& stroke) {
  if (stroke.alt_only && stroke.key == LeaderKey::kDigit) {
    // A long number wraps as a 32-bit one.
    const std::uint32_t before = state_.typing ? static_cast<std::uint32_t>(state_.typed) : 0;
    // Typing 1, then 2 gives 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12. A wrapped number may come out
    // negative, and JumpTo then answers with a beep.
    state_.typed =
        static_cast<std::int32_t>(before * 10 + static_cast<std::uint32_t>(stroke.digit));
    state_.typing = true;
    return true;
  }
  FormDeactivate();
  if (!stroke.alt_only || state_.ended) return false;
  ScrollStep step;
  switch (stroke.key) {
    case LeaderKey::kMinus:
      PB_LessClick();
      return true;
    case LeaderKey::kEquals:
      PB_MoreClick();
      return true;
    case LeaderKey::kF1:
      return true;
    case LeaderKey::kEnter:
      FillToggle();
      return true;
    default:
      if (!ScrollOf(stroke.key, step)) return false;
      if (!view_.Scroll(step)) SignalBeep();
      return true;
  }
}

// While a number is being typed, releasing a digit leaves it open. Releasing Alt itself arrives
// with alt_only false, and that ends the number and makes the jump.
bool TLeader::FormKeyUp(const KeyStroke& stroke) {
  if (stroke.alt_only && stroke.key == LeaderKey::kDigit && state_.typing) return true;
  FormDeactivate();
  if (!stroke.alt_only) return false;
  ScrollStep step;
  switch (stroke.key) {
    case LeaderKey::kEnter:
    case LeaderKey::kF1:
    case LeaderKey::kMinus:
    case LeaderKey::kEquals:
      return true;
    default:
      return ScrollOf(stroke.key, step);
  }
}

void TLeader::FormDeactivate() {
  if (!state_.typing) return;
  // Cleared before the jump, so a nested call during JumpTo finds nothing to do and the number is
  // used once.
  state_.typing = false;
  if (!state_.ended) JumpTo(state_.typed);
}

void TLeader::FillToggle() {
  if (!state_.fill) {
    // Read before the window moves, because afterwards the unfilled place would be lost. The fill
    // flag changes after PlaceWindow succeeds, since the Qt window reads the old flag there to
    // tell filling from restoring.
    const WindowRect current = view_.Geometry();
    if (view_.PlaceWindow(view_.ScreenRect())) {
      state_.saved_rect = current;
      state_.fill = true;
    }
  } else if (view_.PlaceWindow(state_.saved_rect)) {
    state_.fill = false;
  }
  view_.BringToTop();
}

}  // namespace kvizor
