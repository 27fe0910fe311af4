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
#include "support/scratch_dir.h"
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

  // A modal box runs a loop of its own for as long as the examinee reads
  // it; the session's guard must be rewritten there too, or a station left
  // at a question would look gone to the others.
  void TheGuardIsRewrittenWhileABoxIsOpen() {
    testing::FakeClock clock;
    testing::ScratchDir dir;
    RegisterStationHooks();
    auto master = std::make_unique<TMaster>();
    Master = master.get();
    const std::string guard = dir.Path("001-001.p.lock");
    QCOMPARE(master->Storage.Guard().Acquire(dir.Path("001-001.p")), GuardState::kHeld);
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(80);
    std::filesystem::last_write_time(guard, long_ago);
    clock.Advance(kHeartbeatMs);

    QDialog box;
    QTimer watch;
    bool rewritten = false;
    GuardedConnect(&watch, &QTimer::timeout, &box, [&] {
      rewritten = std::filesystem::last_write_time(guard) > long_ago;
      if (rewritten) box.accept();
    });
    watch.start(20);
    QTimer::singleShot(10000, &box, &QDialog::reject);  // a broken heartbeat fails, not hangs
    box.exec();
    Master = nullptr;
    master.reset();
    UnregisterStationHooks();
    QVERIFY(rewritten);
    QVERIFY(!std::filesystem::exists(guard));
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
