#pragma once
// TFM_Leader's logic: the move between tasks, the test clock, the jump bar
// with marks, the exit rules and the keyboard commands, working on its state
// record and the session store of `Master`. The window forwards its events
// here and shows what the view is told.
#include <cstdint>
#include <string>

#include "shell/master.h"
#include "testwindow/answer_logic.h"
#include "testwindow/leader_view.h"

namespace kvizor {

// Keys the window's keyboard commands know; everything else is kOther.
enum class LeaderKey {
  kOther,
  kDigit,
  kMinus,
  kEquals,
  kF1,
  kEnter,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kLeft,
  kUp,
  kRight,
  kDown
};

struct KeyStroke {
  LeaderKey key = LeaderKey::kOther;
  int digit = 0;          // for kDigit
  bool alt_only = false;  // Alt held, Shift and Ctrl not
};

struct LeaderState {
  bool fill = false;
  WindowRect saved_rect;
  std::string state_map;  // per position: B never presented, G presented, R marked
  std::int32_t bar_page = 0;
  std::int32_t position = 0;
  std::int32_t clip = 0;
  std::string response;  // CP1251, not yet in the store
  std::int32_t type_bits = 0;
  bool typing = false;
  std::int32_t typed = 0;
  std::uint32_t test_start = 0, clip_start = 0, last_save = 0;
  int move_countdown = 0;  // "Далее" comes back when it reaches 1 on a tick
  bool move_enabled = true;
  bool ended = false;
};

class TLeader {
 public:
  TLeader(TMaster& master, LeaderView& view) : master_(master), view_(view) {}

  // Prepares the window and resumes at the stored clip; may end the test.
  void Open();
  bool Ended() const { return state_.ended; }
  const LeaderState& State() const { return state_; }

  void MoveTo(std::int32_t from, std::int32_t to);
  void TimerTick();  // the one-second timer message
  void Tick();
  void JumpTo(std::int32_t target);
  void RebuildStateMap();
  void RefreshJumpBar();

  void BN_MoveClick();
  void BN_ExitClick();
  void PB_MiniClick();
  void PB_MaxiClick();
  void PB_LessClick();
  void PB_MoreClick();
  void TB_JumpClick(int tag);  // 1..20
  // True when the key is consumed.
  bool FormKeyDown(const KeyStroke& stroke);
  bool FormKeyUp(const KeyStroke& stroke);
  void FormDeactivate();
  void FillToggle();
  // Size and move requests of the window manager are honoured only then.
  bool CanSizeOrMove() const { return !state_.fill; }

  // The answer controls.
  void AnswerClicked(bool radio, const std::array<bool, kAnswerButtons>& checked);
  void AnswerButtonFocused(bool radio, int button);  // 1..5
  int RememberedButton(bool radio) const;
  void AnswerButtonKey(bool radio, unsigned char c);
  void AnswerTextEdited(const std::string& text);

 private:
  std::string Clip(std::int32_t k) const { return ClipSection(k); }
  void ShowClip(std::int32_t clip);
  void ShowTask(std::int32_t clip);
  void ShowPicture(const std::string& compressed);
  void Save(bool report);
  bool PageEnabled(bool forward) const;
  void EndTest();

  TMaster& master_;
  LeaderView& view_;
  LeaderState state_;
  AnswerPanel radio_;
  AnswerPanel check_;
};

}  // namespace kvizor
