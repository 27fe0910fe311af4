// The jump button and the picture button: graphic buttons without focus.
#include <QSignalSpy>
#include <QTest>

#include "controls/qt/pic_btn.h"
#include "controls/qt/txt_btn.h"

using kvizor::TPicBtn;
using kvizor::TTxtBtn;

namespace {

// The position is local to the widget and may lie outside it. The event is sent to the widget
// directly, without hit testing, so a drag beyond its edge still reaches it.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

QRgb Sys(QWidget* w, QPalette::ColorRole role) {
  return w->palette().color(QPalette::Active, role).rgb();
}

// Grabbing paints the widget anew, so a changed property shows at once, without waiting for a
// repaint. The coordinates are the widget's own.
QRgb PixelOf(QWidget* w, int x, int y) {
  return w->grab().toImage().pixel(x, y);
}

// The button sits in a panel inside a form, so that a case can disable the panel or take the
// button out of its window. The order of the members matters: each is built from the one before
// it, and the spy is gone before the form deletes the button.
template <typename Button>
struct Bar {
  QWidget form;
  QWidget* panel = new QWidget(&form);
  Button* button = new Button(panel);
  QSignalSpy clicks{button, &Button::clicked};
  Bar() {
    form.resize(200, 60);
    panel->setGeometry(0, 0, 200, 60);
    // At 25 x 21 pixels, the last point inside the button is (24, 20).
    button->setGeometry(7, 5, 25, 21);
    form.show();
  }
};

}  // namespace

class GraphicBtnTest : public QObject {
  Q_OBJECT

 private slots:
  void DragOutAndBackFollowsThePointer() {
    Bar<TTxtBtn> b;
    SendMouse(b.button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    QCOMPARE(b.button->State(), 1);
    SendMouse(b.button, QEvent::MouseMove, {25, 5}, Qt::LeftButton);  // x == width
    QCOMPARE(b.button->State(), 0);
    SendMouse(b.button, QEvent::MouseMove, {24, 20}, Qt::LeftButton);
    QCOMPARE(b.button->State(), 1);
    SendMouse(b.button, QEvent::MouseMove, {5, -1}, Qt::LeftButton);
    // Released above the button, at y = -1, the press must end without a click. The full click
    // that follows shows that the abandoned drag left nothing behind.
    SendMouse(b.button, QEvent::MouseButtonRelease, {5, -1}, Qt::NoButton);
    QCOMPARE(b.button->State(), 0);
    QCOMPARE(b.clicks.count(), 0);
    QTest::mouseClick(b.button, Qt::LeftButton);
    QCOMPARE(b.clicks.count(), 1);
    QCOMPARE(b.button->State(), 0);
  }

  void DisablingWhileHeldReleasesWithoutAClick() {
    Bar<TTxtBtn> t;
    Bar<TPicBtn> p;
    for (QWidget* w : {static_cast<QWidget*>(t.button), static_cast<QWidget*>(p.button)}) {
      SendMouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
      w->setEnabled(false);
      // Enabled again before the release, so a missing click can only come from the press having
      // been dropped, not from the button being disabled at that moment.
      w->setEnabled(true);
      SendMouse(w, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    }
    QCOMPARE(t.button->State(), 0);
    QCOMPARE(p.button->State(), 0);
    QCOMPARE(t.clicks.count(), 0);
    QCOMPARE(p.clicks.count(), 0);
  }

  void NoClickWhenHiddenOrDisabled_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("disabled") << "disabled";
    QTest::newRow("panel disabled") << "panel disabled";
    QTest::newRow("not in a window") << "not in a window";
  }
  void NoClickWhenHiddenOrDisabled() {
    QFETCH(QString, how);
    Bar<TTxtBtn> t;
    Bar<TPicBtn> p;
    for (QWidget* w : {static_cast<QWidget*>(t.button), static_cast<QWidget*>(p.button)}) {
      if (how == "disabled") w->setEnabled(false);
      if (how == "panel disabled") w->parentWidget()->setEnabled(false);
      if (how == "not in a window") {
        // Changing the parent hides a widget, so it is shown again. It is then visible and
        // enabled, which leaves the lack of an enclosing form as the reason for no click.
        w->setParent(nullptr);
        w->show();
      }
      QTest::mouseClick(w, Qt::LeftButton);
    }
    QCOMPARE(t.clicks.count(), 0);
    QCOMPARE(p.clicks.count(), 0);
  }

  void CheckerboardKeepsItsPhaseWhereverTheButtonStands() {
    Bar<TTxtBtn> b;
    b.button->SetImage(1);
    const QRgb face = Sys(b.button, QPalette::Button);
    const QRgb light = Sys(b.button, QPalette::Light);
    // One odd and one even position: a pattern reckoned from the parent's origin would swap its
    // colours between the two.
    for (int left : {7, 8}) {
      b.button->move(left, 5);
      // (1,1) is inside the edge: x + y even takes the face colour.
      QCOMPARE(PixelOf(b.button, 1, 1), face);
      QCOMPARE(PixelOf(b.button, 2, 1), light);
    }
    b.button->SetState(1);
    QCOMPARE(PixelOf(b.button, 1, 1), light);
    QCOMPARE(PixelOf(b.button, 2, 1), face);
  }

  void OnlyImageOneFills() {
    Bar<TTxtBtn> b;
    const QRgb face = Sys(b.button, QPalette::Button);
    for (int image : {0, 2, -1}) {
      b.button->SetImage(image);
      // (2,1) is a pixel that image 1 paints light, so it tells filled from unfilled. At (1,1)
      // both would show the face colour.
      QCOMPARE(PixelOf(b.button, 2, 1), face);
    }
  }

  void JumpButtonEdgeSinksWhilePressed() {
    Bar<TTxtBtn> b;
    QCOMPARE(PixelOf(b.button, 0, 0), Sys(b.button, QPalette::Light));
    b.button->SetState(1);
    QCOMPARE(PixelOf(b.button, 0, 0), Sys(b.button, QPalette::Dark));
  }

  void PageButtonBevelUpAndDown() {
    Bar<TPicBtn> b;
    b.button->SetBevel(36);
    b.button->SetAlign(1);
    b.button->SetImage(21);
    QCOMPARE(PixelOf(b.button, 0, 0), Sys(b.button, QPalette::Light));
    // The bottom right corner is checked along with the top left one, because the two must swap
    // their colours when the button goes down.
    QCOMPARE(PixelOf(b.button, 24, 20), Sys(b.button, QPalette::Dark));
    b.button->SetState(1);
    QCOMPARE(PixelOf(b.button, 0, 0), Sys(b.button, QPalette::Dark));
    QCOMPARE(PixelOf(b.button, 24, 20), Sys(b.button, QPalette::Light));
  }

  void PictureIsCentredWithItsBackgroundReplaced() {
    Bar<TPicBtn> b;
    b.button->SetAlign(1);
    b.button->SetImage(21);  // 12 x 11, black triangles on the background
    const QImage image = b.button->grab().toImage();
    const QRgb face = Sys(b.button, QPalette::Button);
    // Inside 2..23 x 2..19: free = 21 - 12 = 9, x = 4 + 2 = 6; y = 2 + (17 - 11) / 2 = 5.
    int min_x = 99, max_x = -1, min_y = 99, max_y = -1;
    // Every pixel is visited, and anything that is neither black nor the face colour fails, be it
    // a leftover of the bitmap's background or an edge drawn without a bevel having been set.
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(0, 0, 0)) {
          min_x = std::min(min_x, x), max_x = std::max(max_x, x);
          min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        } else {
          QCOMPARE(image.pixel(x, y), face);
        }
      }
    }
    QVERIFY(min_x >= 6 && max_x < 6 + 12);
    QVERIFY(min_y >= 5 && max_y < 5 + 11);
  }

  void PictureButtonAccelerator_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<int>("clicks");
    // U+043D is the small н, typed against the capital Н of the caption; the next row types a
    // capital З against a small marked з. Case must not matter in either direction.
    QTest::newRow("first letter") << "Назад" << QChar(0x043D) << 1;
    QTest::newRow("marked letter") << "На&зад" << QChar(0x0417) << 1;
    QTest::newRow("other letter") << "Назад" << QChar(0x0437) << 0;
    QTest::newRow("empty caption") << "" << QChar('a') << 0;
  }
  void PictureButtonAccelerator() {
    QFETCH(QString, caption);
    QFETCH(QChar, typed);
    QFETCH(int, clicks);
    Bar<TPicBtn> b;
    b.button->SetCaption(caption);
    // The key goes to the form, since the button never holds the focus. Qt's codes for letter keys
    // are those of the capitals, hence toUpper, while the text keeps the case as typed.
    QTest::sendKeyEvent(QTest::Click, &b.form, Qt::Key(typed.toUpper().unicode()), QString(typed),
                        Qt::NoModifier);
    QCOMPARE(b.clicks.count(), clicks);
    // An accelerator must not leave the button looking pressed.
    QCOMPARE(b.button->State(), 0);
  }

  void DisabledPictureButtonNeverClicks() {
    Bar<TPicBtn> b;
    b.button->SetCaption(QStringLiteral("Да"));
    b.button->setEnabled(false);
    QTest::mouseClick(b.button, Qt::LeftButton);
    // The small д would match the caption "Да", so only the disabled state can hold this click
    // back.
    QTest::sendKeyEvent(QTest::Click, &b.form, Qt::Key(0x0414), QStringLiteral("д"),
                        Qt::NoModifier);
    QCOMPARE(b.clicks.count(), 0);
  }
};

QTEST_MAIN(GraphicBtnTest)
#include "graphic_btn_test.moc"
