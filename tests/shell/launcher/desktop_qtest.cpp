// The launcher and its exit password dialog on the offscreen platform.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/launcher.h"
#include "shell/qt/application.h"
#include "shell/qt/desktop.h"
#include "shell/qt/password_dlg.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

// Acts on the exit dialog once it is open and notes that it did.
void OnPasswordDialog(const std::function<void(TPasswordDlg*)>& act, bool* done) {
  // A zero timer fires only when events are processed, so callers arm this before the click that
  // opens the dialog: that click does not return while the modal dialog runs, and the dialog's own
  // loop fires the timer. The lambda copies act but keeps only the pointer done, whose target must
  // outlive the timer.
  QTimer::singleShot(0, [act, done] {
    auto* dialog = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget());
    // With no modal widget, or one of another type, the cast gives null and the wait is armed
    // again for the next turn of the loop. There is no limit on the tries here; the caller's
    // QTRY_VERIFY bounds the wait.
    if (!dialog) return OnPasswordDialog(act, done);
    act(dialog);
    *done = true;
  });
}

// Renders the widget to an image only when KVIZOR_SHOTS names a folder. The result of save is not
// checked, so a picture that cannot be written fails no test.
void SaveShot(QWidget* widget, const char* name) {
  const QByteArray dir = qgetenv("KVIZOR_SHOTS");
  if (!dir.isEmpty()) widget->grab().save(QString::fromUtf8(dir) + "/" + name);
}

}  // namespace

// Qt Test runs each private slot as a test of its own, so a slot builds the windows it needs and
// relies on no other slot's state. A failed QCOMPARE or QVERIFY returns from the function it
// stands in.
class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void Layout() {
    TFM_Desktop desktop([] {}, "Secret9");
    QCOMPARE(desktop.size(), QSize(447, 169));
    QVERIFY(desktop.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(desktop.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(desktop.windowTitle(), QStringLiteral("Десктоп"));
    QCOMPARE(desktop.Logo->geometry(), QRect(120, 72, 33, 33));
    QVERIFY(!desktop.Logo->pixmap().isNull());
    QCOMPARE(desktop.LbRuns->text(), QStringLiteral("0"));
    QCOMPARE(desktop.LbExits->text(), QStringLiteral("0"));
    QCOMPARE(desktop.Btn_Start->text(), QStringLiteral("Квизор"));
    QCOMPARE(desktop.Btn_Exit->text(), QStringLiteral("Выход"));
    QCOMPARE(desktop.Timer1->interval(), 1000);
    desktop.show();
    SaveShot(&desktop, "launcher.png");
  }

  void LogoJumpsInsideItsFrameAndClockTicks() {
    // Must stand before the launcher is built: the constructor already reads the time that Label5
    // shows.
    testing::FakeClock clock;
    TFM_Desktop desktop([] {}, "Secret9");
    QCOMPARE(desktop.Label5->text(), QStringLiteral("9:05:07"));
    clock.now = {2005, 3, 14, 17, 0, 1};
    // Calls the tick handler directly, as 500 real ticks of 1000 ms would take over eight minutes.
    // With a logo 33 pixels square, the limits x = 224 and y = 128 put its last column at 256 and
    // its last row at 160.
    for (int i = 0; i < 500; ++i) {
      desktop.Timer1Timer();
      const QPoint at = desktop.Logo->pos();
      QVERIFY(at.x() >= 9 && at.x() <= 224);
      QVERIFY(at.y() >= 9 && at.y() <= 128);
      QVERIFY(desktop.Bevel1->geometry().contains(desktop.Logo->geometry()));
    }
    // Label6 follows the ticks, while Label5 keeps the time the launcher was built.
    QCOMPARE(desktop.Label6->text(), QStringLiteral("17:00:01"));
    QCOMPARE(desktop.Label5->text(), QStringLiteral("9:05:07"));
  }

  void StartHidesCountsAndComesBack() {
    bool hidden_during_session = false;
    QString runs_during_session;
    // The session callback needs the launcher it is passed to, which does not exist yet. The
    // pointer is filled in after construction and before the first click.
    TFM_Desktop* self = nullptr;
    TFM_Desktop desktop(
        [&] {
          hidden_during_session = !self->isVisible();
          runs_during_session = self->LbRuns->text();
        },
        "Secret9");
    self = &desktop;
    desktop.show();
    const QPoint place = desktop.pos();
    // The callback runs inside the click, so the second click finds the window shown again. Both
    // variables keep what the second session saw: the count is raised before the callback, hence 2
    // and not 1.
    QTest::mouseClick(desktop.Btn_Start, Qt::LeftButton);
    QTest::mouseClick(desktop.Btn_Start, Qt::LeftButton);
    QVERIFY(hidden_during_session);
    QCOMPARE(runs_during_session, QStringLiteral("2"));
    QVERIFY(desktop.isVisible());
    QCOMPARE(desktop.pos(), place);
    QCOMPARE(desktop.LbExits->text(), QStringLiteral("0"));
  }

  void ExitNeedsTheExactPassword() {
    struct Case {
      const char* what;
      std::function<void(TPasswordDlg*)> act;
      bool exits;
    };
    // The closure keeps only the pointer to the text, which is enough for string literals.
    auto typed = [](const char* text, Qt::Key key) {
      return [text, key](TPasswordDlg* dialog) {
        QTest::keyClicks(dialog->Password, QString::fromUtf8(text));
        QTest::keyClick(dialog->Password, key);
      };
    };
    const Case cases[] = {
        {"other case", typed("secret9", Qt::Key_Return), false},
        {"longer", typed("Secret99", Qt::Key_Return), false},
        {"exact but Escape", typed("Secret9", Qt::Key_Escape), false},
        {"Cancel button",
         [](TPasswordDlg* dialog) {
           // The right password is in the field, so only the way the dialog is closed can refuse
           // the exit.
           dialog->Password->setText(QStringLiteral("Secret9"));
           QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
         },
         false},
        {"exact with Enter", typed("Secret9", Qt::Key_Return), true},
    };
    TFM_Desktop desktop([] {}, "Secret9");
    desktop.show();
    int failures = 0;
    // The accepted case has to come last, because a granted exit hides the window. The expected
    // count runs 1, 2, 3, 4 over the refused cases, Escape and Cancel included, and stays 4 on the
    // fifth.
    for (const Case& c : cases) {
      bool acted = false;
      OnPasswordDialog(c.act, &acted);
      QTest::mouseClick(desktop.Btn_Exit, Qt::LeftButton);
      QTRY_VERIFY2(acted, c.what);
      if (!c.exits) ++failures;
      QCOMPARE(desktop.ExitGranted(), c.exits);
      QCOMPARE(desktop.LbExits->text(), QString::number(failures));
    }
    QVERIFY(!desktop.isVisible());
  }

  // In the exam session, once three wrong passwords shut the exit, Выход
  // opens no dialog and counts nothing until the wait is over.
  void ShutExitOpensNothingUntilTheWaitIsOver() {
    testing::FakeClock clock;
    TFM_Desktop desktop([] {}, "Secret9", {.exam_session = true});
    desktop.show();
    auto typed = [](const char* text) {
      return [text](TPasswordDlg* dialog) {
        QTest::keyClicks(dialog->Password, QString::fromUtf8(text));
        QTest::keyClick(dialog->Password, Qt::Key_Return);
      };
    };
    for (int i = 0; i < 3; ++i) {
      bool acted = false;
      OnPasswordDialog(typed("guess"), &acted);
      QTest::mouseClick(desktop.Btn_Exit, Qt::LeftButton);
      QTRY_VERIFY(acted);
    }
    // One short of the end of the wait. The later Advance(1) makes it 30,000, where the dialog
    // opens again, so the limit is pinned from both sides.
    clock.Advance(29'999);
    // Should a dialog open after all, the click would not return without
    // this closing it.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened = true;
        dialog->reject();
      }
    });
    QTest::mouseClick(desktop.Btn_Exit, Qt::LeftButton);
    // When no dialog opens, the timer above may still be pending. It has to fire here, or it would
    // reject the dialog that the last click opens.
    QCoreApplication::processEvents();
    QVERIFY2(!opened, "the exit dialog opened while the exit was shut");
    QCOMPARE(desktop.LbExits->text(), QStringLiteral("3"));

    clock.Advance(1);
    bool acted = false;
    OnPasswordDialog(typed("Secret9"), &acted);
    QTest::mouseClick(desktop.Btn_Exit, Qt::LeftButton);
    QTRY_VERIFY(acted);
    QVERIFY(desktop.ExitGranted());
  }

  // A Cyrillic password from kvizor.ini, in the CP1251 of older
  // installations or in UTF-8, opens the exit when it is typed.
  void CyrillicPasswordFromTheIniMatches() {
    const QByteArray files[] = {"[passwd]\npassword=\xCF\xE0\xF0\xEE\xEB\xFC\n",
                                "[passwd]\npassword=\xD0\x9F\xD0\xB0\xD1\x80\xD0\xBE"
                                "\xD0\xBB\xD1\x8C\n"};
    for (const QByteArray& bytes : files) {
      QTemporaryDir dir;
      QFile ini(dir.filePath("kvizor.ini"));
      QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(bytes) == bytes.size());
      // Closing flushes the buffered bytes before ReadExitPassword reads the file by its path.
      ini.close();
      TFM_Desktop desktop([] {}, ReadExitPassword(dir.path().toStdString()));
      desktop.show();
      bool acted = false;
      OnPasswordDialog(
          [](TPasswordDlg* dialog) {
            // Set directly, since keyClicks passes characters on as Latin-1, which has no
            // Cyrillic.
            dialog->Password->setText(QString::fromUtf8("Пароль"));
            QTest::keyClick(dialog->Password, Qt::Key_Return);
          },
          &acted);
      QTest::mouseClick(desktop.Btn_Exit, Qt::LeftButton);
      QTRY_VERIFY(acted);
      QVERIFY(desktop.ExitGranted());
    }
  }

  void PasswordDialogLayout() {
    TPasswordDlg dialog;
    QCOMPARE(dialog.size(), QSize(233, 93));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Выход"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Введите пароль для выхода"));
    QCOMPARE(dialog.Password->geometry(), QRect(8, 27, 217, 21));
    QCOMPARE(dialog.Password->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.OKBtn->geometry(), QRect(70, 59, 75, 25));
    QVERIFY(dialog.OKBtn->isDefault());
    QCOMPARE(dialog.CancelBtn->geometry(), QRect(150, 59, 75, 25));
    dialog.show();
    QTest::keyClicks(dialog.Password, QStringLiteral("7051"));
    SaveShot(&dialog, "password.png");
  }

  // Hiding for a session must not end the launcher's loop: only the close
  // request after the two sessions does.
  void TheLoopOutlivesSessions() {
    int sessions = 0;
    bool loop_ran_on = false;
    TFM_Desktop desktop([&] { ++sessions; }, "Secret9");
    // Queued before exec, which blocks until the launcher ends.
    QTimer::singleShot(0, [&] {
      QTest::mouseClick(desktop.Btn_Start, Qt::LeftButton);
      QTest::mouseClick(desktop.Btn_Start, Qt::LeftButton);
      // Fires only if the loop still turns after both sessions; had hiding ended it, loop_ran_on
      // would stay false.
      QTimer::singleShot(0, [&] {
        loop_ran_on = desktop.isVisible();
        desktop.close();
      });
    });
    QCOMPARE(desktop.exec(), TFM_Desktop::kClosedFromOutside);
    QCOMPARE(sessions, 2);
    QVERIFY(loop_ran_on);
  }

  void EscapeDoesNotCloseButACloseRequestEndsTheLoop() {
    TFM_Desktop desktop([] {}, "Secret9");
    QTimer::singleShot(0, [&] {
      QTest::keyClick(&desktop, Qt::Key_Escape);
      QVERIFY(desktop.isVisible());
      desktop.close();  // as the window manager asks
    });
    QCOMPARE(desktop.exec(), TFM_Desktop::kClosedFromOutside);
    // A close request is neither a granted exit nor a failed attempt.
    QVERIFY(!desktop.ExitGranted());
    QCOMPARE(desktop.LbExits->text(), QStringLiteral("0"));
  }

  // In the exam session a close request changes nothing: the launcher stays
  // and the exit password still ends its loop.
  void InTheExamSessionACloseRequestIsIgnored() {
    TFM_Desktop desktop([] {}, "Secret9", {.exam_session = true});
    bool stayed = false, acted = false;
    QTimer::singleShot(0, [&] {
      desktop.close();
      // Looks one turn of the loop later, so that a close taking effect after the call returns
      // would show too.
      QTimer::singleShot(0, [&] {
        stayed = desktop.isVisible();
        OnPasswordDialog(
            [](TPasswordDlg* dialog) {
              QTest::keyClicks(dialog->Password, QStringLiteral("Secret9"));
              QTest::keyClick(dialog->Password, Qt::Key_Return);
            },
            &acted);
        QTest::mouseClick(desktop.Btn_Exit, Qt::LeftButton);
      });
    });
    // The result tells the two endings apart: had the close request ended the loop, it would be
    // kClosedFromOutside.
    QCOMPARE(desktop.exec(), TFM_Desktop::kExitGranted);
    QVERIFY(stayed);
    QVERIFY(acted);
  }
};

}  // namespace kvizor

// The application object must exist before any widget is built. qExec returns nonzero when a test
// fails, and that becomes the exit code.
int main(int argc, char** argv) {
  kvizor::KvizorApplication app(argc, argv);
  kvizor::DesktopTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "desktop_qtest.moc"
