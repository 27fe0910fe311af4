// The station's session hooks live exactly as long as Master: the error
// handler and the keyboard-layout hook (which, without a display, can only
// sound the error signal).
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "shell/master.h"
#include "shell/qt/application.h"
#include "shell/qt/session_hooks.h"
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
};

}  // namespace kvizor

int main(int argc, char** argv) {
  kvizor::KvizorApplication app(argc, argv);
  kvizor::StationHooksTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "station_hooks_qtest.moc"
