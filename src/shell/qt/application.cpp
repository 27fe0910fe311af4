#include "shell/qt/application.h"

#include <QMessageBox>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"
#include "shell/qt/msg_box.h"

namespace kvizor {
namespace {

// Errors beyond this many waiting are dropped: a handler that fails on every
// event must not queue boxes without end.
constexpr std::size_t kMaxPendingErrors = 8;

void ShowPlainErrorBox(const std::string& message_cp1251) {
  QMessageBox::critical(QApplication::activeModalWidget(), BoxCaption(), ToQString(message_cp1251));
}

}  // namespace

KvizorApplication::KvizorApplication(int& argc, char** argv) : QApplication(argc, argv) {
  SetGuardErrorHandler([this] { ReportError(MessageOfCurrentException()); });
}

KvizorApplication::~KvizorApplication() {
  SetGuardErrorHandler(nullptr);
}

KvizorApplication* KvizorApplication::Instance() {
  return qobject_cast<KvizorApplication*>(QCoreApplication::instance());
}

bool KvizorApplication::notify(QObject* receiver, QEvent* event) {
  // Taken here, before any widget or its parents could act on it.
  if (event->type() == QEvent::ContextMenu) return true;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportError(MessageOfCurrentException());
    return true;
  }
}

void KvizorApplication::ReportError(const std::string& message_cp1251) {
  if (reporting_) {
    if (pending_.size() < kMaxPendingErrors) pending_.push_back(message_cp1251);
    return;
  }
  reporting_ = true;
  std::string message = message_cp1251;
  for (;;) {
    try {
      ShowOne(message);
    } catch (...) {
      // The box itself failed; nothing more can be shown for this error.
    }
    if (pending_.empty()) break;
    message = std::move(pending_.front());
    pending_.pop_front();
  }
  reporting_ = false;
}

void KvizorApplication::ShowOne(const std::string& message_cp1251) {
  if (session_handling_) {
    ErrorBox(message_cp1251);
  } else if (plain_display_) {
    plain_display_(message_cp1251);
  } else {
    ShowPlainErrorBox(message_cp1251);
  }
}

}  // namespace kvizor
