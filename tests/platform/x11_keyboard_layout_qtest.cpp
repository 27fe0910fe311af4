// The layout hot keys through Qt key events, and the XKB groups where a
// display with the layouts "us,ru" is at hand (run under Xvfb after
// "setxkbmap -layout us,ru", as its CTest entry runs it); on the offscreen
// platform there is none.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/keyboard_layout_standin.h"
#include "platform/qt/x11_keyboard_layout.h"
#include "support/test_doubles.h"

namespace kvizor {

class X11KeyboardLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void HotKeysSwitchOnReleaseWithExactlyAlt() {
    StandInKeyboardLayouts layouts({"00000409", "00000419"}, 0);
    LayoutHotKeyFilter filter(layouts);
    qApp->installEventFilter(&filter);
    QLineEdit field;
    field.show();
    QTest::keyPress(&field, Qt::Key_Insert, Qt::AltModifier);
    QCOMPARE(layouts.active, 0u);  // presses do nothing
    QTest::keyRelease(&field, Qt::Key_Insert, Qt::AltModifier);
    QCOMPARE(layouts.active, 1u);
    QTest::keyRelease(&field, Qt::Key_Delete, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(layouts.active, 1u);
    QTest::keyRelease(&field, Qt::Key_Delete, Qt::AltModifier);
    QCOMPARE(layouts.active, 0u);
    QCOMPARE(layouts.activations, 2);
    qApp->removeEventFilter(&filter);
    QTest::keyRelease(&field, Qt::Key_Insert, Qt::AltModifier);
    QCOMPARE(layouts.active, 0u);
  }

  void CodesNameTheLayouts() {
    QCOMPARE(LayoutNameOfCode("ru"), std::string("00000419"));
    QCOMPARE(LayoutNameOfCode("us"), std::string("00000409"));
    QCOMPARE(LayoutNameOfCode("xx"), std::string("00000000"));
  }

  // Its CTest entry starts the display with the layouts "us,ru" (and keeps
  // them: the server must not reset when setxkbmap leaves), so a switch
  // that cannot reach Russian is a fault here, not a missing layout.
  void XkbGroupsOfTheDisplay() {
    testing::CountingBeeper beeper;
    X11KeyboardLayouts layouts;
    if (!layouts.ActiveName()) {
      QVERIFY(!layouts.ActivateNext());
      SwitchLayout(layouts, kRussianLayout);
      QCOMPARE(beeper.count, 1);
      QSKIP("no X display with keyboard layouts");
    }
    SwitchLayout(layouts, kRussianLayout);
    QCOMPARE(beeper.count, 0);
    QCOMPARE(*layouts.ActiveName(), std::string("00000419"));
    SwitchLayout(layouts, kEnglishLayout);
    QCOMPARE(*layouts.ActiveName(), std::string("00000409"));
    QCOMPARE(beeper.count, 0);
  }
};

}  // namespace kvizor

QTEST_MAIN(kvizor::X11KeyboardLayoutTest)
#include "x11_keyboard_layout_qtest.moc"
