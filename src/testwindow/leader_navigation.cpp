// The jump bar, marks, "Далее" and "Выход".
#include <cstdio>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "testwindow/clip_log.h"
#include "testwindow/leader.h"

namespace kvizor {
namespace {

bool IsLetter(char c) {
  return c == 'R' || c == 'G' || c == 'B';
}

// The letter at position p (1-based), or 0 beyond the map.
char LetterAt(const std::string& map, std::int32_t p) {
  return p >= 1 && p <= static_cast<std::int32_t>(map.size()) ? map[p - 1] : 0;
}

// Gives the number of positions before the page: 1 to 20 give 0, 21 gives (21 - 1) / 20 * 20 = 20.
// Position 0 also gives 0, because the division cuts towards zero.
std::int32_t PageOf(std::int32_t position) {
  return (position - 1) / 20 * 20;
}

}  // namespace

// Every position starts as 'B', and the clips shown so far are then laid over it in order. When
// two clips link to one position, the later one decides if its mode is presented or marked. A clip
// without a stored link counts for the position of its own number.
void TLeader::RebuildStateMap() {
  const std::int32_t counter = master_.Bank.Counter;
  state_.state_map.assign(counter > 0 ? counter : 0, 'B');
  for (std::int32_t i = 1; i <= state_.clip; ++i) {
    const std::int32_t p = master_.Manual.ReadInteger(Clip(i), "Link", i);
    // A link outside the map is skipped, since p - 1 would index past the string.
    if (p < 1 || p > counter) continue;
    const std::int32_t mode = master_.Manual.ReadInteger(Clip(i), "Mode", kClipPresented);
    if (mode == kClipPresented) state_.state_map[p - 1] = 'G';
    if (mode == kClipMarked) state_.state_map[p - 1] = 'R';
  }
}

bool TLeader::PageEnabled(bool forward) const {
  if (master_.Jump != 1) return false;
  // With 45 tasks, page 20 still allows forward (44 >= 40) and page 40 does not (44 < 60). With
  // exactly 40 tasks, page 20 is the last one (39 < 40).
  return forward ? master_.Bank.Counter - 1 >= state_.bar_page + 20 : state_.bar_page >= 20;
}

void TLeader::RefreshJumpBar() {
  JumpBarLook look;
  look.first = look.previous = PageEnabled(false);
  look.last = look.next = PageEnabled(true);
  for (int i = 1; i <= kJumpButtons; ++i) {
    const std::int32_t p = state_.bar_page + i;
    const char letter = LetterAt(state_.state_map, p);
    JumpButtonLook& button = look.buttons[i - 1];
    // Positions past the last task have letter 0, which hides their buttons on a partly filled
    // last page.
    button.shown = IsLetter(letter);
    button.filled = p == state_.position;
    button.colour = letter == 'R'   ? JumpColour::kMarked
                    : letter == 'G' ? JumpColour::kPresented
                                    : JumpColour::kFresh;
    button.caption = std::to_string(p);
  }
  view_.ShowJumpBar(look);
}

void TLeader::PB_MiniClick() {
  if (!PageEnabled(false)) return SignalBeep();
  state_.bar_page = 0;
  RefreshJumpBar();
}

void TLeader::PB_MaxiClick() {
  if (!PageEnabled(true)) return SignalBeep();
  // PageOf keeps a full last page in view: 40 tasks give 20, where a plain 40 / 20 * 20 would open
  // an empty page.
  state_.bar_page = PageOf(master_.Bank.Counter);
  RefreshJumpBar();
}

void TLeader::PB_LessClick() {
  if (!PageEnabled(false)) return SignalBeep();
  state_.bar_page -= 20;
  RefreshJumpBar();
}

void TLeader::PB_MoreClick() {
  if (!PageEnabled(true)) return SignalBeep();
  state_.bar_page += 20;
  RefreshJumpBar();
}

void TLeader::TB_JumpClick(int tag) {
  JumpTo(tag + state_.bar_page);
}

// Serves the jump buttons and the typed number alike. Another position goes to MoveTo, while the
// position already on screen has its mark switched instead.
void TLeader::JumpTo(std::int32_t target) {
  if (master_.Jump != 1 || target < 1 || target > master_.Bank.Counter ||
      !IsLetter(LetterAt(state_.state_map, target)))
    return SignalBeep();
  if (target != state_.position) return MoveTo(state_.clip, target);
  const std::string section = Clip(state_.clip);
  const std::int32_t mode = master_.Manual.ReadInteger(section, "Mode", kClipPresented);
  // The remainder turns 1 into 2 and 2 into 1.
  master_.Manual.WriteInteger(section, "Mode", mode % 2 + 1);  // presented <-> marked
  // The map comes first, because RefreshJumpBar takes the button colours from it and not from the
  // store. The bar also returns to the page of the current task, which may have been paged away.
  RebuildStateMap();
  state_.bar_page = PageOf(state_.position);
  RefreshJumpBar();
}

void TLeader::BN_MoveClick() {
  if (!state_.move_enabled || state_.ended) return;
  state_.move_countdown = 2;
  // Switched off before the move, so another click returns at the test above until the button is
  // enabled again.
  state_.move_enabled = false;
  view_.EnableMove(false);
  if (state_.position < static_cast<std::int32_t>(state_.state_map.size()))
    MoveTo(state_.clip, state_.position + 1);
  else
    BN_ExitClick();
}

// Counts the stored answers and the letters of the map, and refuses with a message while a task is
// unseen or too few are answered. After a yes to the question, MoveTo with target -1 takes over.
void TLeader::BN_ExitClick() {
  if (state_.ended) return;
  const std::int32_t count = static_cast<std::int32_t>(state_.state_map.size());
  std::int32_t answered = 0, unseen = 0, marked = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    if (!master_.Manual.ReadString(Clip(k), "Resp", "").empty()) ++answered;
    if (state_.state_map[k - 1] == 'B') ++unseen;
    if (state_.state_map[k - 1] == 'R') ++marked;
  }
  if (unseen > 0 || answered < master_.Bank.MiniTask - 1) {
    InfoBox("Вы ответили не на все задания.\nОтветьте, пожалуйста, на все задания!"_cp);
    return;
  }
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " %d", unseen);
  std::string text = "Осталось заданий"_cp + numbers;
  if (master_.Jump == 1) {
    std::snprintf(numbers, sizeof numbers, " %d.", marked);
    text += ", пометок"_cp + numbers;
  } else {
    text += ".";
  }
  text += "\n" + "Прервать сеанс тестирования?"_cp;
  if (AskBox(text) != kResultYes) return;
  // The time limit may have ended the test while the question was open.
  if (state_.ended) return;
  // A missing counter reads as 0 and is stored as 1.
  master_.Manual.WriteInteger("ShowRes", "Counter",
                              master_.Manual.ReadInteger("ShowRes", "Counter", 0) + 1);
  MoveTo(state_.clip, -1);
}

}  // namespace kvizor
