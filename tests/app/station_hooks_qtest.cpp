// The station's session hooks live exactly as long as Master: the error
// handler and the keyboard-layout hook (which, without a display, can only
// sound the error signal).
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/qt_stage_windows.h"
#include "app/session_hooks.h"
#include "platform/qt/guarded.h"
#include "shell/master.h"
#include "shell/qt/application.h"
#include "shell/session.h"
#include "storage/session_guard.h"
#include "storage/station_share.h"
#include "support/scratch_dir.h"
#include "support/station_process_double.h"
#include "support/test_doubles.h"

namespace kvizor {

class StationHooksTest : public QObject {
  Q_OBJECT

 private slots:
  void HooksFollowMaster() {
    testing::CountingBeeper beeper;
    RegisterStationHooks();
    QLineEdit field;
    field.show();
    auto alt_insert = [&field] { QTest::keyRelease(&field, Qt::Key_Insert, Qt::AltModifier); };
    auto* app = KvizorApplication::Instance();

    alt_insert();
    QCOMPARE(beeper.count, 0);
    QVERIFY(!app->SessionErrorHandling());
    {
      TMaster master;
      QVERIFY(app->SessionErrorHandling());
      alt_insert();
      QCOMPARE(beeper.count, 1);  // no layout service here
      QTest::keyRelease(&field, Qt::Key_Insert, Qt::AltModifier | Qt::ControlModifier);
      QTest::keyRelease(&field, Qt::Key_Home, Qt::AltModifier);
      QTest::keyPress(&field, Qt::Key_Delete, Qt::AltModifier);
      QCOMPARE(beeper.count, 1);
    }
    QVERIFY(!app->SessionErrorHandling());
    alt_insert();
    QCOMPARE(beeper.count, 1);
    UnregisterStationHooks();
  }

  // The station's windows run the session: here the login is left with
  // Escape, so the session ends without a result and without a box.
  void SessionThroughTheRealLoginWindow() {
    testing::ScriptedBoxes boxes;
    RegisterStationHooks();
    QString shown;
    bool handling_in_login = false;
    QTimer::singleShot(0, [&] { Leave(shown, handling_in_login); });
    QtStageWindows windows;
    RunSession(windows);
    UnregisterStationHooks();
    QCOMPARE(shown, QStringLiteral("Сеанс"));
    QVERIFY(handling_in_login);
    QVERIFY(boxes.shown.empty());
    QCOMPARE(Master, nullptr);
    QVERIFY(!KvizorApplication::Instance()->SessionErrorHandling());
  }

  // A session taken over at another station ends on this one wherever the
  // examinee is, inside a window's own loop as much as between windows: the
  // hook hears the worker every second and ends the session's window.
  void ASessionTakenOverElsewhereEndsItsWindow() {
    testing::ScriptedBoxes boxes;
    testing::FakeClock clock;
    testing::FakeStationProcess process;
    testing::ScratchDir dir, state;
    StationShare share(process, state.Root().string(), clock);
    RegisterStationHooks();
    auto master = std::make_unique<TMaster>(share);
    Master = master.get();
    master->ProtFile = dir.Path("001-001.p");
    QCOMPARE(master->Storage.Acquire(master->ProtFile), GuardState::kHeld);
    master->Storage.Start(master->ProtFile);
    master->ChangeStage(0, 31);
    QVERIFY(share.writer.WaitIdle(std::chrono::seconds(10)));
    dir.WriteFile(
        "001-001.p.lock",
        GuardText({{"station-b", "boot-b", "pid:[1]", 7, "9"}, "", "0123456789abcdef", ""}));
    clock.Advance(kHeartbeatMs);
    share.writer.Nudge();

    QDialog window;
    bool timed_out = false;
    QTimer::singleShot(10000, &window, [&] {  // a deaf hook fails, not hangs
      timed_out = true;
      window.reject();
    });
    window.exec();
    QVERIFY(!timed_out);
    QVERIFY(master->MovedAway);
    QCOMPARE(master->Stage, 0);
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    QVERIFY(boxes.TextsUtf8()[0].find("продолжен на другой станции (station-b)") !=
            std::string::npos);
    Master = nullptr;
    master.reset();
    UnregisterStationHooks();
  }

 private:
  static void Leave(QString& shown, bool& handling) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      QTimer::singleShot(0, [&] { Leave(shown, handling); });
      return;
    }
    shown = modal->windowTitle();
    handling = KvizorApplication::Instance()->SessionErrorHandling();
    QTest::keyClick(modal, Qt::Key_Escape);
  }
};

}  // namespace kvizor

int main(int argc, char** argv) {
  kvizor::KvizorApplication app(argc, argv);
  kvizor::StationHooksTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "station_hooks_qtest.moc"
