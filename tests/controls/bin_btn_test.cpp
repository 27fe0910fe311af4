/*
 * Drives TBinBtn as live widgets, through its setters, synthetic mouse and key events, and pixels
 * grabbed from the painted button. Every case builds its own Panel, so no checked state or focus
 * carries over. The chain rules are read back through States(), clicks are counted by signal spies
 * attached before the input is sent, and the painting cases depend on fixed pixel positions inside
 * the button.
 */
#include <QSignalSpy>
#include <QTest>

#include "controls/qt/bin_btn.h"

using kvizor::TBinBtn;

namespace {

// A form with three chained (radio) buttons and one check button.
struct Panel {
  QWidget form;
  TBinBtn* radio[3];
  // Needs form to be constructed already, so form must stay declared first. The form owns all four
  // buttons as their Qt parent, and the raw pointers are never deleted here.
  TBinBtn* check = new TBinBtn(&form);

  Panel() {
    form.resize(200, 120);
    for (int i = 0; i < 3; ++i) {
      radio[i] = new TBinBtn(&form);
      radio[i]->SetChained(true);
      radio[i]->SetCaption(QStringLiteral("&%1 ответ").arg(i + 1));
      radio[i]->setGeometry(8, 8 + 20 * i, 150, 17);
    }
    check->SetCaption(QStringLiteral("&4 ответ"));
    check->setGeometry(8, 70, 150, 17);
    form.show();
    // Keyboard focus only takes effect in the active window, and the focus and key cases rely on
    // it.
    QApplication::setActiveWindow(&form);
  }
  // The three chained buttons come first and the unchained one last, which is how every expected
  // list below reads.
  QList<bool> States() const {
    return {radio[0]->Checked(), radio[1]->Checked(), radio[2]->Checked(), check->Checked()};
  }
};

// The event's own button is the left one even on release, while held lists the buttons still down
// afterwards, so a release passes NoButton. sendEvent delivers synchronously, so a caller can
// check the result at once.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// The mouse as the platform delivers a double click: the second press comes
// with a double-click event of its own.
void RealDoubleClick(QWidget* w) {
  const QPoint at = w->rect().center();
  for (QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const bool held = type != QEvent::MouseButtonRelease;
    SendMouse(w, type, at, held ? Qt::LeftButton : Qt::NoButton);
  }
}

QRgb Sys(QWidget* w, QPalette::ColorRole role) {
  return w->palette().color(QPalette::Active, role).rgb();
}

// The cast works because Qt's digit key codes equal their ASCII codes. The text is passed as well,
// so the event carries the typed character.
void TypeDigit(QWidget* target, char digit) {
  QTest::sendKeyEvent(QTest::Click, target, Qt::Key(digit), QString(QChar(digit)), Qt::NoModifier);
}

}  // namespace

class BinBtnTest : public QObject {
  Q_OBJECT

 private slots:
  void CheckingAChainedButtonClearsOnlyChainedSiblings() {
    Panel p;
    p.check->SetChecked(true);
    p.radio[0]->SetChecked(true);
    p.radio[1]->SetChecked(true);
    QCOMPARE(p.States(), (QList<bool>{false, true, false, true}));
    // Unchecking the current button selects no other one: a chain may be left with nothing
    // checked.
    p.radio[1]->SetChecked(false);
    QCOMPARE(p.States(), (QList<bool>{false, false, false, true}));
  }

  void ChainedButtonsOfAnotherParentStay() {
    Panel p;
    // Declared after p, so it is destroyed first and detaches itself from p.form. In the reverse
    // order the form would delete an object living on the stack. Being inside the same form is not
    // enough to join the chain; the direct parent counts.
    QWidget other_panel(&p.form);
    auto* stranger = new TBinBtn(&other_panel);
    stranger->SetChained(true);
    stranger->SetChecked(true);
    p.radio[0]->SetChecked(true);
    QVERIFY(stranger->Checked());
  }

  void UnchainedCheckDoesNotTouchSiblings() {
    Panel p;
    p.radio[2]->SetChecked(true);
    p.check->SetChecked(true);
    QCOMPARE(p.States(), (QList<bool>{false, false, true, true}));
  }

  void SettingTheSameValueLeavesSiblingsAlone() {
    Panel p;
    p.radio[0]->SetChecked(true);
    // Bypass the chain on purpose: two chained buttons checked at once.
    p.radio[1]->SetChained(false);
    p.radio[1]->SetChecked(true);
    p.radio[1]->SetChained(true);
    p.radio[1]->SetChecked(true);  // unchanged: must not clear radio[0]
    QVERIFY(p.radio[0]->Checked());
  }

  void ClickTogglesEvenAChainedButton() {
    Panel p;
    QSignalSpy clicks(p.radio[0], &TBinBtn::clicked);
    QSignalSpy sibling_clicks(p.radio[1], &TBinBtn::clicked);
    p.radio[1]->SetChecked(true);
    QTest::mouseClick(p.radio[0], Qt::LeftButton);
    QCOMPARE(p.States(), (QList<bool>{true, false, false, false}));
    // A chained button does not stay down as a usual radio button would: clicking it again
    // unchecks it.
    QTest::mouseClick(p.radio[0], Qt::LeftButton);
    QCOMPARE(p.States(), (QList<bool>{false, false, false, false}));
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(sibling_clicks.count(), 0);  // cleared siblings are not clicked
  }

  void CheckedStateIsSetBeforeTheClickHandlerRuns() {
    Panel p;
    bool seen = false;
    QObject::connect(p.check, &TBinBtn::clicked, [&] { seen = p.check->Checked(); });
    QTest::mouseClick(p.check, Qt::LeftButton);
    QVERIFY(seen);
  }

  // Both presses of a double click must count, taking the button from unchecked to checked and
  // back. One click would mean the second press was lost, three that the double-click event was
  // counted as a press of its own.
  void DoubleClickTogglesTwice() {
    Panel p;
    QSignalSpy clicks(p.check, &TBinBtn::clicked);
    RealDoubleClick(p.check);
    QCOMPARE(clicks.count(), 2);
    QVERIFY(!p.check->Checked());
  }

  void SpaceTogglesTheFocusedButton() {
    Panel p;
    p.check->setFocus();
    QTest::keyClick(p.check, Qt::Key_Space);
    QVERIFY(p.check->Checked());
  }

  void AcceleratorTogglesByTheMarkedCharacter() {
    Panel p;
    QSignalSpy clicks(p.radio[1], &TBinBtn::clicked);
    p.radio[0]->setFocus();
    // The digit goes to radio[0], which has the focus, yet it toggles radio[1], whose caption
    // marks the 2.
    TypeDigit(p.radio[0], '2');
    QCOMPARE(p.States(), (QList<bool>{false, true, false, false}));
    QCOMPARE(clicks.count(), 1);
    p.radio[1]->setEnabled(false);
    TypeDigit(p.radio[0], '2');
    QCOMPARE(clicks.count(), 1);
  }

  void DisabledButtonIgnoresClicksAndLooksInactive() {
    Panel p;
    // Grabbed while still enabled, as the reference for the same interior pixel after disabling.
    const QImage before = p.check->grab().toImage();
    p.check->setEnabled(false);
    QSignalSpy clicks(p.check, &TBinBtn::clicked);
    QTest::mouseClick(p.check, Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!p.check->Checked());
    // The box interior turns to the face colour.
    const QImage after = p.check->grab().toImage();
    QCOMPARE(before.pixel(6, 8), Sys(p.check, QPalette::Base));
    QCOMPARE(after.pixel(6, 8), Sys(p.check, QPalette::Button));
  }

  void NarrowButtonShowsOnlyTheBox() {
    Panel p;
    p.check->SetColor(Qt::white);
    p.check->setFocus();
    // Any pixel that is not white from column 14 on counts as ink, which is why the button is
    // given a white background first.
    auto ink_right_of_box = [&] {
      const QImage image = p.check->grab().toImage();
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 14; x < image.width(); ++x) {
          if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        }
      }
      return false;
    };
    QVERIFY(ink_right_of_box());  // caption and focus frame
    // The focus is kept, so at 20 pixels wide the focus frame has to disappear along with the
    // caption.
    p.check->resize(20, 17);
    QVERIFY(!ink_right_of_box());
  }

  void FocusFrameAlternatesBackgroundAndFontColour() {
    Panel p;
    p.check->SetColor(Qt::white);
    p.check->setFocus();
    const QImage image = p.check->grab().toImage();
    // Frame from x = 18 along the top row.
    QCOMPARE(image.pixel(18, 0), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(19, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(20, 0), qRgb(255, 255, 255));
  }
};

QTEST_MAIN(BinBtnTest)
#include "bin_btn_test.moc"
