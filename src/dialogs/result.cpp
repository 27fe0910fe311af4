/*
 * Fills the result window from the figures of a session in the Manual store and the settings of
 * its bank. Create reads the figures, picks the caption by comparing the time used with the limit,
 * and formats four lines, leaving out those the bank doesn't show. The master is only read, and
 * leaving needs a confirmation.
 */
#include "dialogs/result.h"

#include <cstdint>
#include <cstdio>

#include "dialogs/session_dialog.h"
#include "platform/boxes.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format_text.h"
#include "platform/mul_div.h"
#include "shell/master.h"
#include "storage/extra_time.h"

namespace kvizor {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string TabAligned(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool follows_digit = i > 0 && IsDigit(text[i - 1]);
    const bool precedes_digit = i + 1 < text.size() && IsDigit(text[i + 1]);
    // Editing in place from the left lets a run of zeros fall one by one: in "007" the second zero
    // already follows a tab, so both become tabs. The last zero of "000" and the zeros of "100"
    // stay.
    if (text[i] == ' ' || (text[i] == '0' && !follows_digit && precedes_digit)) text[i] = '\t';
  }
  return text;
}

// The session's figures as the window shows them.
struct Figures {
  int presented = 0;
  std::int64_t used_ms = 0;
  int correct = 0;
  int score = 0;
};

Figures ReadFigures(const TManual& store) {
  Figures f;
  f.presented = store.ReadInteger("Info", "Clip", 0);
  if (f.presented > 0 && store.ReadString(ClipSection(f.presented), "Ball", "").empty()) {
    --f.presented;  // the task on screen was never answered
  }
  f.used_ms = store.ReadInteger("Info", "Time", 0);
  // Mark and Ball come from the section of the last answered task alone, so the count must be
  // corrected first.
  f.correct = store.ReadInteger(ClipSection(f.presented), "Mark", 0);
  f.score = store.ReadInteger(ClipSection(f.presented), "Ball", 0);
  return f;
}

}  // namespace

std::string FormatResultLine(int value, int total, bool show, bool with_total, bool tab_aligned) {
  if (!show) return {};
  std::string text = ThreeDigits(value);
  if (with_total) {
    // A total of 0 would divide by zero, so it shows 0 percent. With 5 of 20 the line ends in
    // 025%.
    const int percent = total != 0 ? MulDiv(100, value, total) : 0;
    text += " из "_cp + ThreeDigits(total) + "  ( " + ThreeDigits(percent) + "% )";
  }
  return tab_aligned ? TabAligned(text) : text;
}

void ResultLogic::Create() {
  const TManual& store = master_.Manual;
  const TBank& bank = master_.Bank;
  const bool tabs = view_.TabAlignment();
  const Figures f = ReadFigures(store);

  // The value only decides whether the score line is shown; zero hides it.
  int fin_score = bank.FinScore;
  if (bank.Comment.find("11 кл. (абитур.)"_cp) != std::string::npos) {
    fin_score = store.ReadInteger("Test", "FinScore", 0);
  }
  // The participant's extra time, if any, is part of the limit.
  const std::int64_t limit_ms = SessionLimitMs(bank.MaxiTime, store);
  // A limit of 0 means no limit, and using exactly the limit is not yet over it.
  const bool out_of_time = limit_ms > 0 && f.used_ms > limit_ms;
  view_.SetCaption(out_of_time ? "Результат - Истекло отведённое время"_cp
                               : "Результат - Сеанс тестирования прерван"_cp);

  char subject[16];
  std::snprintf(subject, sizeof subject, "%.*d", 2, bank.Subject);
  view_.ShowHeader(subject, bank.Comment.size() > 3 ? bank.Comment.substr(3) : std::string());
  view_.SetInformMaroon(f.presented < bank.Counter);

  // Started minutes are dropped, not rounded up.
  const int used_minutes = static_cast<int>(f.used_ms / kMinuteMs);
  view_.ShowLines({
      FormatResultLine(f.presented, bank.Counter, true, true, tabs),
      FormatResultLine(used_minutes, static_cast<int>(limit_ms / kMinuteMs), true, limit_ms > 0,
                       tabs),
      FormatResultLine(f.correct, bank.Counter, bank.RawScore != 0, true, tabs),
      FormatResultLine(f.score, 100, fin_score != 0, true, tabs),
  });
  view_.ShowFooter(SessionCaption(master_.Host, master_.User));
}

void ResultLogic::ExitClick() {
  if (AskBox("Закончить работу?"_cp) == kResultYes) view_.Close();
}

}  // namespace kvizor
