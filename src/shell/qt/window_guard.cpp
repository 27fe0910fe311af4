/*
 * Puts a window under guard by giving it a child object that filters its events and refuses
 * closing, Escape and unwanted state changes. The first guard made while a QApplication exists
 * also installs two application-wide watches, one for clicks on blocked windows and one for
 * log-off requests. The log-off watch reads the count of live guards, which the constructor and
 * destructor keep. A permitted close depends on order: CloseGuardedWindow arms the guard first and
 * only then calls close().
 */
#include "shell/qt/window_guard.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/guarded.h"

namespace kvizor {
namespace {

int g_live_guards = 0;

// A guard is parented to its window, so looking among direct children is enough, and a guard
// deeper in the tree does not count for this window.
bool IsGuarded(const QWidget* window) {
  return window->findChild<WindowGuard*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

void ReactToClickOnBlocked(QWidget* window) {
  QWidget* modal = QApplication::activeModalWidget();
  // A click inside the modal box itself is not a blocked one, and windows without a guard are left
  // alone.
  if (modal == nullptr || modal == window || !IsGuarded(window)) return;
  // focusWindow() is null while another program has the focus; that counts as not in front, so the
  // box is raised instead of beeping.
  const bool in_front = QGuiApplication::focusWindow() != nullptr &&
                        QGuiApplication::focusWindow() == modal->windowHandle();
  if (ReactToBlockedClick(in_front) == BlockedClick::kBeep) {
    QApplication::beep();
  } else {
    modal->raise();
    modal->activateWindow();
  }
}

// Mouse presses on a window that a modal box blocks never reach the widgets,
// so they are seen here, on the X connection.
class BlockedClickWatch final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7F) != XCB_BUTTON_PRESS) return false;
    const auto* press = static_cast<const xcb_button_press_event_t*>(message);
    // Left and right buttons only; the wheel also arrives as button presses (4 and 5) and must not
    // beep.
    if (press->detail != 1 && press->detail != 3) return false;
    if (QWidget* widget = QWidget::find(press->event)) ReactToClickOnBlocked(widget->window());
    // The event is only observed: returning true would keep it from Qt.
    return false;
  }
};

void InstallApplicationWatches() {
  static bool installed = false;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Without a QApplication the flag stays false, so a later guard tries again.
  if (installed || app == nullptr) return;
  installed = true;
  // Static because Qt does not take ownership of a native filter, which must outlive its use.
  static BlockedClickWatch watch;
  app->installNativeEventFilter(&watch);
  GuardedConnect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager& manager) {
    if (WindowGuard::LiveCount() > 0 && manager.allowsInteraction()) manager.cancel();
  });
}

}  // namespace

WindowGuard::WindowGuard(QWidget* window, GuardFrame frame)
    : QObject(window), window_(window), frame_(frame) {
  ++g_live_guards;
  InstallApplicationWatches();
  window->installEventFilter(this);
}

WindowGuard::~WindowGuard() {
  --g_live_guards;
}

int WindowGuard::LiveCount() {
  return g_live_guards;
}

bool WindowGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Close:
      // The permission is good for one close request; the next one is refused again unless it is
      // armed anew.
      if (allow_close_) {
        allow_close_ = false;
        return false;
      }
      event->ignore();
      return true;
    case QEvent::KeyPress:
      // Escape that no cancel button took must not reject the dialog.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
      return false;
    case QEvent::Show:
      // The size is frozen on show rather than in the constructor, so whatever size the window has
      // by then is kept.
      if (frame_ == GuardFrame::kFixedDialog) window_->setFixedSize(window_->size());
      return false;
    case QEvent::WindowStateChange:
      UndoStateChange();
      return false;
    default:
      return false;
  }
}

// Runs after the state has already changed, so it takes back only the refused bits: a resizable
// window minimised while maximised comes back maximised. The correction triggers another state
// change event, which finds no refused bit and ends there.
void WindowGuard::UndoStateChange() {
  Qt::WindowStates refused = Qt::WindowMinimized;
  if (frame_ == GuardFrame::kFixedDialog) refused |= Qt::WindowMaximized | Qt::WindowFullScreen;
  if ((window_->windowState() & refused) == 0) return;
  // Deferred to the event loop so that the state is not changed inside its own change event. With
  // the window as context, the call is dropped if the window dies first.
  QTimer::singleShot(0, window_, [window = window_, refused] {
    window->setWindowState(window->windowState() & ~refused);
  });
}

WindowGuard* ApplyWindowGuard(QWidget* window, GuardFrame frame) {
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (frame == GuardFrame::kFixedDialog) {
    flags |= Qt::Dialog;
  } else {
    flags |= Qt::Window | Qt::WindowMaximizeButtonHint;
  }
  // Changing the flags hides a window that is already visible, hence the rule to call this before
  // showing.
  window->setWindowFlags(flags);
  return new WindowGuard(window, frame);
}

void CloseGuardedWindow(QWidget* window) {
  if (auto* guard = window->findChild<WindowGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
    guard->AllowNextClose();
  }
  window->close();
}

}  // namespace kvizor
