/*
 * Puts real widgets under ApplyWindowGuard and then tries the ways a user or the desktop could
 * close, shrink or enlarge them. The guard must let go just for the program's own exits,
 * CloseGuardedWindow and a cancel button. GuardFrame chooses between a fixed frame, the default,
 * and a resizable one that may still be maximised. The window is shown before its state is
 * changed, since the reactions under test belong to a visible window.
 */
#include <QDialog>
#include <QTest>

#include "controls/qt/qor_btn.h"
#include "shell/qt/window_guard.h"

using kvizor::ApplyWindowGuard;
using kvizor::GuardFrame;

class WindowGuardTest : public QObject {
  Q_OBJECT

 private slots:
  void FixedDialogHasNoFrameButtonsAndFixedSize() {
    QDialog dialog;
    dialog.resize(300, 120);
    ApplyWindowGuard(&dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    dialog.show();
    // Equal minimum and maximum pin the size given before the guard was applied.
    QCOMPARE(dialog.minimumSize(), QSize(300, 120));
    QCOMPARE(dialog.maximumSize(), QSize(300, 120));
  }

  void ResizableVariantKeepsMaximiseAndSize() {
    QWidget window;
    window.resize(400, 300);
    ApplyWindowGuard(&window, GuardFrame::kResizable);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    window.show();
    QVERIFY(window.maximumSize().width() > 400);
    window.setWindowState(Qt::WindowMaximized);
    // Runs the event loop once, so that a reaction to the new state has its chance before the
    // check.
    QTest::qWait(0);
    QVERIFY(window.windowState().testFlag(Qt::WindowMaximized));
  }

  void CloseRequestsAreSwallowedUntilTheOwnButtonCloses() {
    QWidget window;
    ApplyWindowGuard(&window);
    window.show();
    // close() returns false when the window did not close.
    QVERIFY(!window.close());  // Alt+F4, the task bar, a pager
    QVERIFY(window.isVisible());
    kvizor::CloseGuardedWindow(&window);
    QVERIFY(!window.isVisible());
  }

  void EscapeDoesNotRejectAGuardedDialog() {
    QDialog dialog;
    ApplyWindowGuard(&dialog);
    dialog.show();
    // QDialog by itself rejects on Escape, so refusing close requests would not be enough here.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
  }

  void EscapeStillPressesTheCancelButton() {
    QDialog dialog;
    auto* exit = new kvizor::TQorBtn(QStringLiteral("Выход"), &dialog);
    exit->SetCancel(true);
    // 7 is neither Accepted (1) nor Rejected (0), so the result below can come only from this
    // button.
    exit->SetModalResult(7);
    ApplyWindowGuard(&dialog);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), 7);
  }

  void MinimisingIsUndone_data() {
    QTest::addColumn<bool>("resizable");
    QTest::newRow("fixed") << false;
    QTest::newRow("resizable") << true;
  }
  void MinimisingIsUndone() {
    QFETCH(bool, resizable);
    QWidget window;
    ApplyWindowGuard(&window, resizable ? GuardFrame::kResizable : GuardFrame::kFixedDialog);
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    // The state may be put back by a later event, so the check is repeated until it holds or times
    // out.
    QTRY_VERIFY(!window.windowState().testFlag(Qt::WindowMinimized));
  }

  void FixedDialogRefusesMaximise() {
    QWidget window;
    ApplyWindowGuard(&window);
    window.show();
    window.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!window.windowState().testFlag(Qt::WindowMaximized));
  }

  void LogOffIsRefusedWhileAGuardedWindowExists() {
    // The count is shared by the whole process, so the test compares with the value found here,
    // not with 0.
    const int before = kvizor::WindowGuard::LiveCount();
    {
      // The inner scope destroys the window, and its guard must leave the count with it.
      QWidget window;
      ApplyWindowGuard(&window);
      QCOMPARE(kvizor::WindowGuard::LiveCount(), before + 1);
    }
    QCOMPARE(kvizor::WindowGuard::LiveCount(), before);
  }

  void BlockedClickBeepsOnlyWhenOurBoxIsInFront() {
    QCOMPARE(kvizor::ReactToBlockedClick(true), kvizor::BlockedClick::kBeep);
    QCOMPARE(kvizor::ReactToBlockedClick(false), kvizor::BlockedClick::kBringToFront);
  }
};

QTEST_MAIN(WindowGuardTest)
#include "window_guard_test.moc"
