#pragma once
// What the test window's logic asks of its window. The real window draws it;
// tests use a fake that records it.
#include <array>
#include <string>

#include "testwindow/answer_logic.h"
#include "testwindow/picture.h"

namespace kvizor {

inline constexpr int kJumpButtons = 20;

// Colour of a jump button's number: marked, presented, never presented.
enum class JumpColour { kMarked, kPresented, kFresh };

struct JumpButtonLook {
  bool shown = false;   // visible and enabled
  bool filled = false;  // the task on screen
  JumpColour colour = JumpColour::kFresh;
  std::string caption;
};

// Enabled state of the four page buttons and the twenty jump buttons.
struct JumpBarLook {
  bool first = false, previous = false, next = false, last = false;
  std::array<JumpButtonLook, kJumpButtons> buttons{};
};

// Keyboard scrolling of the task area.
enum class ScrollStep {
  kPageUp,
  kPageDown,
  kPageLeft,
  kPageRight,
  kLineUp,
  kLineDown,
  kLineLeft,
  kLineRight
};

struct WindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

class LeaderView {
 public:
  virtual ~LeaderView() = default;
  virtual void ShowSessionName(const std::string& text) = 0;  // CP1251
  virtual void ShowClock(const std::string& text) = 0;
  virtual void ShowCaption(const std::string& text) = 0;
  virtual void EnableMove(bool enabled) = 0;
  virtual void ShowJumpPanel(bool shown) = 0;
  virtual void ShowJumpBar(const JumpBarLook& look) = 0;
  virtual void FocusButtons() = 0;
  virtual void ShowAnswer(const AnswerSetup& setup) = 0;
  // After a typed digit: the panel's new states and the button to focus.
  virtual void ShowAnswerPanel(bool radio, const AnswerPanel& panel, int focus_button) = 0;
  // Empties the task area and scrolls it back to the top-left corner.
  virtual void ClearPicture() = 0;
  virtual void ShowPicture(const RgbaImage& image) = 0;
  // True when the task area moved.
  virtual bool Scroll(ScrollStep step) = 0;
  // Ends the window's modal loop with the cancel result.
  virtual void CloseWindow() = 0;
  virtual bool IsActive() = 0;
  virtual WindowRect Geometry() = 0;
  virtual WindowRect ScreenRect() = 0;
  // True when the window took the new place.
  virtual bool PlaceWindow(const WindowRect& rect) = 0;
  virtual void BringToTop() = 0;
};

}  // namespace kvizor
