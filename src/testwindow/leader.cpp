#include "testwindow/leader.h"

#include "kvizor/installation_settings.h"
#include "platform/boxes.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "storage/extra_time.h"
#include "testwindow/clip_log.h"
#include "testwindow/scoring.h"
#include "testwindow/test_clock.h"

namespace kvizor {
namespace {

std::uint32_t Now() {
  return CurrentClock().TickCount();
}

}  // namespace

void TLeader::Open() {
  view_.ShowSessionName(SessionCaption(master_.Host, master_.User));
  view_.FocusButtons();
  state_.move_countdown = 2;
  state_.move_enabled = false;
  view_.EnableMove(false);
  view_.ShowJumpPanel(master_.Jump == 1);
  TManual& store = master_.Manual;
  std::int32_t k = store.ReadInteger("Info", "Clip", 0);
  if (store.ReadString(Clip(k), "Task", "").empty() && k > 0) --k;
  state_.clip = k;
  // A clip that cannot be shown (a damaged picture, a link outside the bank)
  // fails here as it would on any move: the error box tells it, and the
  // window opens with what it has, so the examinee can go on.
  try {
    MoveTo(-1, store.ReadInteger(Clip(k), "Link", k));
  } catch (...) {
    RebuildStateMap();
    ErrorBox(MessageOfCurrentException());
  }
}

void TLeader::MoveTo(std::int32_t from, std::int32_t to) {
  TManual& store = master_.Manual;
  if (from >= 1) {
    store.WriteString(Clip(from), "Resp", state_.response);
    ScoreClip(store, master_.Bank, from);
  }
  if (to < 0) {
    EndTest();
  } else {
    const std::int32_t clip =
        to >= 1 ? Present(store, master_.Bank, master_.Host, master_.User, to) : 0;
    state_.clip = clip;
    state_.position = to;
    store.WriteInteger("Info", "Clip", clip);
    const std::string section = Clip(clip);
    if (CountEntry(store, section) == 0) store.WriteInteger(section, "Time", 0);
    const std::uint32_t now = Now();
    state_.last_save = now;
    state_.clip_start = now - static_cast<std::uint32_t>(store.ReadInteger(section, "Time", 0));
    state_.response = store.ReadString(section, "Resp", "");
    if (from <= 0 && clip > 0) {
      state_.test_start = now - static_cast<std::uint32_t>(store.ReadInteger("Info", "Time", 0));
      Tick();
      if (state_.ended) return;
    }
    RebuildStateMap();
    ShowClip(clip);
  }
  Save(true);
}

void TLeader::EndTest() {
  master_.Stage = 0;
  state_.ended = true;
  view_.CloseWindow();
  master_.ChangeStage(31, 0);
}

// A save on the station's disk is safe while the share catches up; one that
// reached nowhere is told every time, since the answers now live only here.
void TLeader::Save(bool report) {
  const SaveOutcome saved = master_.SaveProtocol(master_.ProtFile, settings::kProtocolPassphrase);
  if (saved == SaveOutcome::kLost && report) ErrorBox(SaveFailureText(master_.ProtFile));
}

void TLeader::TimerTick() {
  if (state_.move_countdown == 1) {
    state_.move_enabled = true;
    view_.EnableMove(true);
  }
  state_.move_countdown >>= 1;
  Tick();
}

void TLeader::Tick() {
  if (state_.ended) return;
  TManual& store = master_.Manual;
  const std::uint32_t now = Now();
  const std::string section = Clip(state_.clip);
  if (state_.clip >= 0 && !store.ReadString(section, "Time", "").empty())
    store.WriteInteger(section, "Time", static_cast<std::int32_t>(now - state_.clip_start));
  const std::uint32_t limit = LimitMs(master_.Bank.MaxiTime, RecordedExtraMs(store));
  std::uint32_t elapsed = 0;
  if (state_.clip >= 1) {
    elapsed = now - state_.test_start;
    store.WriteInteger("Info", "Time", static_cast<std::int32_t>(elapsed));
    view_.ShowClock(ClockText(limit, elapsed));
  }
  if (LimitExceeded(limit, elapsed)) {
    MoveTo(state_.clip, -1);
    return;
  }
  if (now - state_.last_save > 60000) {
    state_.last_save = now;
    Save(view_.IsActive());
  }
}

}  // namespace kvizor
