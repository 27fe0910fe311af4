#pragma once
// The application object and the one error handler. Qt forbids exceptions
// through its event loop: guarded slots and event handlers hand their errors
// to ReportError, and notify() catches, as a last resort, any error that
// escapes an unguarded one. Either way the window in which it was raised
// stays as it was.
//
// During a session (SetSessionErrorHandling(true), switched on and off by the
// session controller) the text goes to ErrorBox, with the error signal.
// Outside a session it is shown in a plain error box and the program goes on.
// An error raised while one is being shown waits until that box is closed.
//
// No widget of the station opens a context menu: Qt's own menus offer paste,
// scrolling and the like in English, and a right click or the Menu key must
// do nothing anywhere.
#include <QApplication>
#include <deque>
#include <functional>
#include <string>

namespace kvizor {

class KvizorApplication : public QApplication {
  Q_OBJECT

 public:
  KvizorApplication(int& argc, char** argv);
  ~KvizorApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

  void SetSessionErrorHandling(bool on) { session_handling_ = on; }
  bool SessionErrorHandling() const { return session_handling_; }

  // Shows an error message (CP1251) as the handler does; errors that arrive
  // while one is shown are queued behind it.
  void ReportError(const std::string& message_cp1251);

  // Replaces the plain error box used outside a session (tests).
  using PlainErrorDisplay = std::function<void(const std::string& message_cp1251)>;
  void SetPlainErrorDisplay(PlainErrorDisplay display) { plain_display_ = std::move(display); }

  static KvizorApplication* Instance();

 private:
  void ShowOne(const std::string& message_cp1251);

  bool session_handling_ = false;
  bool reporting_ = false;
  std::deque<std::string> pending_;
  PlainErrorDisplay plain_display_;
};

}  // namespace kvizor
