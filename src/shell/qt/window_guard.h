#pragma once
// The guard of every session window: the examinee leaves it only through its
// own buttons. The window can be moved, but the window manager can neither
// close, minimise, maximise nor resize it; close requests (Alt+F4, the task
// bar, a pager) are swallowed; Escape does not reject a guarded dialog; a
// log-off request is refused while any guarded window exists; a click on a
// window that one of our modal boxes blocks beeps when that box is in front
// and otherwise brings the program to the front.
//
// Usage, in the window's constructor after its size is set:
//   ApplyWindowGuard(this);                       // fixed dialog frame
//   ApplyWindowGuard(this, GuardFrame::kResizable) // the test window
// and close the window from its own buttons with accept()/done() (a QDialog
// hides without a close request) or CloseGuardedWindow(this).
#include <QObject>

class QWidget;

namespace kvizor {

enum class GuardFrame {
  kFixedDialog,  // title bar without buttons, fixed size
  kResizable,    // resizable frame with a maximise button the window handles
};

class WindowGuard final : public QObject {
  Q_OBJECT

 public:
  WindowGuard(QWidget* window, GuardFrame frame);
  ~WindowGuard() override;

  // Lets the next close request through (the window's own button closes it).
  void AllowNextClose() { allow_close_ = true; }

  // How many guarded windows exist; log-off is refused while it is not zero.
  static int LiveCount();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UndoStateChange();

  QWidget* window_;
  GuardFrame frame_;
  bool allow_close_ = false;
};

// Sets the window's flags for the frame and installs its guard (owned by the
// window). Call before the window is shown.
WindowGuard* ApplyWindowGuard(QWidget* window, GuardFrame frame = GuardFrame::kFixedDialog);

// Closes a guarded window from its own button.
void CloseGuardedWindow(QWidget* window);

// What a click on a window blocked by a modal box does.
enum class BlockedClick { kBeep, kBringToFront };
inline BlockedClick ReactToBlockedClick(bool our_box_in_front) {
  return our_box_in_front ? BlockedClick::kBeep : BlockedClick::kBringToFront;
}

}  // namespace kvizor
