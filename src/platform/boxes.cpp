/*
 * Routes messages through one process-wide presenter, which is borrowed and must outlive its
 * installation. The convenience calls differ just in the kind they pass to ShowBox.
 */
#include "platform/boxes.h"

#include "platform/beeper.h"

namespace kvizor {
namespace {

BoxPresenter* g_presenter = nullptr;

}  // namespace

void SetBoxPresenter(BoxPresenter* presenter) {
  g_presenter = presenter;
}
BoxPresenter* CurrentBoxPresenter() {
  return g_presenter;
}

int ShowBox(const std::string& text_cp1251, int kind) {
  // Sounded before presenting, because a modal box would otherwise delay the signal until it is
  // closed.
  SignalBeep();
  if (g_presenter) return g_presenter->Present(text_cp1251, kind);
  // The low four bits hold the buttons: 292 & 0xF is 4, so a question answers No, while 64 and 16
  // give 0 and answer Yes.
  const int buttons = kind & 0xF;
  return buttons == 3 || buttons == 4 ? kResultNo : kResultYes;
}

int InfoBox(const std::string& text_cp1251) {
  return ShowBox(text_cp1251, kInfoKind);
}
int AskBox(const std::string& text_cp1251) {
  return ShowBox(text_cp1251, kQuestionKind);
}
int ErrorBox(const std::string& text_cp1251) {
  return ShowBox(text_cp1251, kErrorKind);
}

void SignalBeep() {
  CurrentBeeper().Beep();
}

}  // namespace kvizor
