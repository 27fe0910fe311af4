#pragma once
// Acts on the next message box once it is open: the box is modal, so the
// action is scheduled before the call that opens it.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "shell/qt/msg_box.h"

namespace kvizor::testing {

// Runs `act` on the next TFM_MsgBox that becomes the active modal widget
// (other than `except`); `*done` turns true once it ran.
inline void OnNextBox(std::function<void(TFM_MsgBox*)> act, bool* done, QWidget* except = nullptr) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [act = std::move(act), done, except, poll] {
    auto* box = qobject_cast<TFM_MsgBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box == except || !box->isVisible()) {
      QTimer::singleShot(5, *poll);
      return;
    }
    act(box);
    *done = true;
    *poll = nullptr;  // the timer runs a copy; this breaks the self-reference
  };
  QTimer::singleShot(0, *poll);
}

}  // namespace kvizor::testing
