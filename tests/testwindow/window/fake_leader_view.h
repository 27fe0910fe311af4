#pragma once
// Records what the test window's logic shows, and answers its questions about
// the window as a test sets them.
#include <string>
#include <vector>

#include "testwindow/leader_view.h"

namespace kvizor::testing {

class FakeLeaderView final : public LeaderView {
 public:
  void ShowSessionName(const std::string& text) override { session_name = text; }
  void ShowClock(const std::string& text) override { clock = text; }
  void ShowCaption(const std::string& text) override { caption = text; }
  void EnableMove(bool enabled) override { move_enabled = enabled; }
  void ShowJumpPanel(bool shown) override { jump_panel = shown; }
  void ShowJumpBar(const JumpBarLook& look) override { bar = look; }
  void FocusButtons() override { ++focus_buttons; }
  void ShowAnswer(const AnswerSetup& setup) override { answer = setup; }
  void ShowAnswerPanel(bool radio, const AnswerPanel& panel, int focus_button) override {
    (radio ? answer.radio : answer.check) = panel;
    focused_button = focus_button;
  }
  void ClearPicture() override {
    picture = RgbaImage{};
    ++clears;
  }
  void ShowPicture(const RgbaImage& image) override { picture = image; }
  bool Scroll(ScrollStep step) override {
    scrolls.push_back(step);
    return scroll_moves;
  }
  void CloseWindow() override { ++closes; }
  bool IsActive() override { return active; }
  WindowRect Geometry() override { return geometry; }
  WindowRect ScreenRect() override { return screen; }
  bool PlaceWindow(const WindowRect& rect) override {
    if (!placement_works) return false;
    geometry = rect;
    return true;
  }
  void BringToTop() override { ++raised; }

  // Texts as UTF-8 for readable assertions.
  std::string CaptionUtf8() const;
  std::string ClockUtf8() const;
  // The captions of the shown jump buttons, with "*" after a filled one and
  // "!" after a marked one, e.g. "1 2* 3!".
  std::string BarText() const;

  std::string session_name, clock, caption;
  bool move_enabled = true;
  bool jump_panel = false;
  JumpBarLook bar;
  int focus_buttons = 0;
  AnswerSetup answer;
  int focused_button = 0;
  RgbaImage picture;
  int clears = 0;
  std::vector<ScrollStep> scrolls;
  bool scroll_moves = true;
  int closes = 0;
  bool active = true;
  WindowRect geometry{100, 50, 648, 436};
  WindowRect screen{0, 0, 1024, 768};
  bool placement_works = true;
  int raised = 0;
};

}  // namespace kvizor::testing
