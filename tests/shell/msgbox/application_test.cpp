/*
 * Checks that an exception thrown in a Qt handler ends as an error box with a Russian text and
 * leaves the program running. Most tests raise an error in a guarded click, timer or event handler
 * and look at what was shown: a session sends it to the recorded message boxes, otherwise it goes
 * to the plain display. The application object is shared by all the tests, so a test that changes
 * its error handling sets it back at the end. The last test checks that no widget opens Qt's own
 * context menu.
 */
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <new>
#include <stdexcept>

#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/qt/guarded.h"
#include "shell/qt/application.h"
#include "support/test_doubles.h"

using kvizor::KvizorApplication;
using kvizor::operator""_cp;

namespace {

std::string Utf8(const std::string& cp1251) {
  return kvizor::Utf8FromCp1251(cp1251);
}

// A window whose button raises from its guarded click handler.
struct Window {
  // Must stay ahead of the button, which is created as its child and is deleted along with it.
  QWidget form;
  QPushButton* button = new QPushButton(QStringLiteral("Далее"), &form);
  int clicks = 0;
  explicit Window(std::function<void()> fail) {
    kvizor::GuardedConnect(button, &QPushButton::clicked, &form, [this, fail] {
      // Counted before the throw, so a click whose handler fails still shows up.
      ++clicks;
      fail();
    });
    form.show();
  }
};

// The texts of the error boxes shown in a session while `act` runs, in UTF-8.
std::vector<std::string> SessionErrors(const std::function<void()>& act) {
  auto* app = KvizorApplication::Instance();
  app->SetSessionErrorHandling(true);
  // Stands in for real boxes while `act` runs, so nothing waits for a user and the texts can be
  // read afterwards.
  kvizor::testing::ScriptedBoxes boxes;
  act();
  app->SetSessionErrorHandling(false);
  return boxes.TextsUtf8();
}

// An object whose own event handler raises, unguarded, on a user event.
class Unguarded : public QObject {
 public:
  bool event(QEvent* event) override {
    // Other events go to QObject as usual; the user event alone raises.
    if (event->type() == QEvent::User) kvizor::RaiseError("Сбой обработчика"_cp);
    return QObject::event(event);
  }
};

// True when a popup (a context menu) opened while `act` ran; it is closed
// again, since a menu's own loop would otherwise never return.
bool MenuOpened(const std::function<void()>& act) {
  bool opened = false;
  // Queued before `act`, because a menu that runs its own loop keeps `act` from returning; the
  // timer then fires inside that loop and closes the menu.
  QTimer::singleShot(0, [&opened] {
    if (QWidget* menu = QApplication::activePopupWidget()) {
      opened = true;
      menu->close();
    }
  });
  act();
  // If `act` ran no loop, the timer fires here, before `opened`, which it holds by reference, goes
  // out of scope. The check below then finds a menu that was opened without a loop of its own.
  QCoreApplication::processEvents();
  if (QWidget* menu = QApplication::activePopupWidget()) {
    opened = true;
    menu->close();
  }
  return opened;
}

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void SessionErrorGoesToTheErrorBoxAndTheWindowStays() {
    auto* app = KvizorApplication::Instance();
    QVERIFY(app != nullptr);
    app->SetSessionErrorHandling(true);
    kvizor::testing::ScriptedBoxes boxes;
    kvizor::testing::CountingBeeper beeper;
    Window w([] { kvizor::RaiseError("Неправильный пароль."_cp); });
    QTest::mouseClick(w.button, Qt::LeftButton);
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(w.clicks, 2);  // the loop went on after the first error
    QVERIFY(w.form.isVisible());
    // One box and one beep for each of the two clicks.
    QCOMPARE(boxes.shown.size(), 2u);
    QCOMPARE(Utf8(boxes.shown[0].text), std::string("Неправильный пароль."));
    QCOMPARE(boxes.shown[0].kind, kvizor::kErrorKind);
    QCOMPARE(beeper.count, 2);
    app->SetSessionErrorHandling(false);
  }

  void OtherFailuresGetARussianText_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    QTest::newRow("memory") << 0 << "Недостаточно памяти.";
    QTest::newRow("std") << 1 << "Внутренняя ошибка программы:\nvector";
    QTest::newRow("other") << 2 << "Внутренняя ошибка программы.";
  }
  void OtherFailuresGetARussianText() {
    QFETCH(int, which);
    QFETCH(QString, expected);
    auto* app = KvizorApplication::Instance();
    app->SetSessionErrorHandling(true);
    kvizor::testing::ScriptedBoxes boxes;
    Window w([which] {
      // std::bad_alloc is itself a std::exception, so it must be told apart before the general
      // case to get a text of its own.
      if (which == 0) throw std::bad_alloc();
      // The text of what() becomes the second line of the message.
      if (which == 1) throw std::length_error("vector");
      // An int carries no text, so the message ends after its first line.
      throw 42;
    });
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), 1u);
    QCOMPARE(QString::fromStdString(Utf8(boxes.shown[0].text)), expected);
    app->SetSessionErrorHandling(false);
  }

  void OutsideASessionThePlainBoxShowsIt() {
    auto* app = KvizorApplication::Instance();
    QVERIFY(!app->SessionErrorHandling());
    kvizor::testing::ScriptedBoxes boxes;
    std::vector<std::string> plain;
    // The display writes to a local vector by reference, so it has to be taken off before the test
    // returns.
    app->SetPlainErrorDisplay([&](const std::string& text) { plain.push_back(text); });
    Window w([] { kvizor::RaiseCannot("открыть файл"_cp, "a.tst"); });
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(plain.size(), 1u);
    // The action and the object of RaiseCannot stand on separate lines, and no full stop is put
    // after the file name.
    QCOMPARE(Utf8(plain[0]), std::string("Не могу открыть файл\na.tst"));
    QVERIFY(boxes.shown.empty());
    QVERIFY(w.form.isVisible());
    app->SetPlainErrorDisplay(nullptr);
  }

  void ErrorWhileOneIsShownWaitsItsTurn() {
    auto* app = KvizorApplication::Instance();
    app->SetSessionErrorHandling(false);
    std::vector<std::string> order;
    int depth = 0, deepest = 0;
    // Reports a second error from within the display of the first. Shown at once, it would bring
    // `depth` to 2; held back until this call returns, it leaves `deepest` at 1.
    app->SetPlainErrorDisplay([&](const std::string& text) {
      ++depth;
      deepest = std::max(deepest, depth);
      order.push_back(Utf8(text));
      // An error escaping while this box is open (its own loop runs events).
      if (order.size() == 1) app->ReportError("Вторая."_cp);
      --depth;
    });
    // Both errors must have been shown when this returns, since the display is removed right after
    // it.
    app->ReportError("Первая."_cp);
    app->SetPlainErrorDisplay(nullptr);
    QCOMPARE(order, (std::vector<std::string>{"Первая.", "Вторая."}));
    QCOMPARE(deepest, 1);
  }

  void TimerErrorsAreCaughtToo() {
    auto* app = KvizorApplication::Instance();
    app->SetSessionErrorHandling(true);
    kvizor::testing::ScriptedBoxes boxes;
    QTimer timer;
    timer.setSingleShot(true);
    kvizor::GuardedConnect(&timer, &QTimer::timeout, &timer,
                           [] { kvizor::RaiseError("Время вышло"_cp); });
    timer.start(0);
    // Runs the event loop until the timer has fired and its error has been shown.
    QTRY_COMPARE(boxes.shown.size(), 1u);
    // The full stop is added to a text without one; the password message in the first test, which
    // has its own, does not get a second.
    QCOMPARE(Utf8(boxes.shown[0].text), std::string("Время вышло."));
    app->SetSessionErrorHandling(false);
  }

  void GuardedEventHandlerReportsAndGivesItsFallback() {
    bool consumed = false;
    const std::vector<std::string> shown = SessionErrors([&] {
      // `consumed` starts as false and the handler never returns a value, so true can only be the
      // fallback given as the first argument.
      consumed =
          kvizor::RunGuarded(true, []() -> bool { kvizor::RaiseError("Ключ не прочитан"_cp); });
    });
    QVERIFY(consumed);
    QCOMPARE(shown, std::vector<std::string>{"Ключ не прочитан."});
  }

  void NotifyIsTheLastResortForAnUnguardedHandler() {
    Unguarded receiver;
    QEvent event(QEvent::User);
    bool delivered = false;
    const std::vector<std::string> shown =
        SessionErrors([&] { delivered = QCoreApplication::sendEvent(&receiver, &event); });
    // sendEvent returns normally and reports the event as handled, although the receiver raised.
    QVERIFY(delivered);
    QCOMPARE(shown, std::vector<std::string>{"Сбой обработчика."});
  }

  // Each of these would offer Qt's own menu: the read-only fields and memos
  // copy and select, the password field pastes, the scroll bars scroll.
  void NoWidgetOpensAContextMenu() {
    QWidget form;
    form.resize(400, 300);
    auto* read_only = new QLineEdit(QStringLiteral("07"), &form);
    read_only->setReadOnly(true);
    auto* password = new QLineEdit(&form);
    password->setEchoMode(QLineEdit::Password);
    password->move(0, 30);
    auto* memo = new QPlainTextEdit(QStringLiteral("Представлено заданий: 2"), &form);
    memo->setReadOnly(true);
    memo->setGeometry(0, 60, 200, 60);
    auto* area = new QScrollArea(&form);
    area->setGeometry(0, 130, 200, 150);
    auto* picture = new QWidget;
    // Larger than the area on both sides, so that both scroll bars are visible and can be clicked.
    picture->resize(600, 600);
    area->setWidget(picture);
    form.show();
    // The clicks below go through the native window, which must be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The memo is represented by its viewport, the child that takes its mouse events.
    const std::pair<const char*, QWidget*> targets[] = {
        {"read-only field", read_only},
        {"password field", password},
        {"memo", memo->viewport()},
        {"vertical scroll bar", area->verticalScrollBar()},
        {"horizontal scroll bar", area->horizontalScrollBar()},
    };
    for (const auto& [what, widget] : targets) {
      QVERIFY2(widget->isVisible(), what);
      const QPoint inside = widget->rect().center();
      // A right click as the window system delivers it.
      QVERIFY2(!MenuOpened([&] {
        // Sent to the window rather than the widget: Qt makes the context menu request out of a
        // right click there, and a click given straight to the widget would skip that step.
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, widget->mapTo(&form, inside));
      }),
               what);
      // The Menu key's request.
      QVERIFY2(!MenuOpened([&] {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, inside, widget->mapToGlobal(inside));
        QApplication::sendEvent(widget, &request);
      }),
               what);
    }
  }
};

int main(int argc, char** argv) {
  // The tests need this class as the application, so main is written out instead of using
  // QTEST_MAIN, which would create a plain QApplication.
  KvizorApplication app(argc, argv);
  ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
