#include "app/heartbeat_hook.h"

#include <QApplication>
#include <QDialog>

#include "platform/qt/guarded.h"
#include "shell/share_notices.h"

namespace kvizor {
namespace {

// The session's windows are dialogs each in a loop of its own; ending them
// ends their loops, and the stage loop then finds the session over.
void CloseSessionWindows() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
      dialog->done(QDialog::Rejected);
}

}  // namespace

// Every second: the worker keeps the guard and the share of a session under
// way, and this hears it; during the login the guard is kept from here.
HeartbeatHook::HeartbeatHook() {
  timer_.setInterval(1000);
  GuardedConnect(&timer_, &QTimer::timeout, &timer_, [] {
    if (Master == nullptr || Master->MovedAway) return;
    Master->Storage.BeatAtLogin();
    if (HearShare(*Master)) CloseSessionWindows();
  });
}

}  // namespace kvizor
