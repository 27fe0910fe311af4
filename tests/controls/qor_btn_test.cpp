/*
 * Drives real buttons inside small dialogs and checks clicks, key routing, modal closing and
 * painted pixels. Each test builds its own widgets, so nothing carries over from one to the next.
 * Simulated input is sent to a chosen widget, as QTest calls or as hand-built mouse events where
 * the exact order matters. Results are read from signal spies, the dialog or a grabbed image.
 * Where a key test depends on focus, the focus has to be set before the key is sent.
 */
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "controls/qt/qor_btn.h"
#include "shell/qt/fonts.h"

using kvizor::TQorBtn;

namespace {

// Types one character as the keyboard does: to the focused widget, which may
// pass it on to its parents.
void Type(QWidget* target, QChar ch, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // The key code comes from the upper-case letter while the text keeps the typed case: 'o' is sent
  // as Qt::Key_O with the text "o", and 0x0432 as key 0x0412.
  QTest::sendKeyEvent(QTest::Click, target, Qt::Key(ch.toUpper().unicode()), QString(ch), mods);
}

// The event goes straight to the widget, so `at` may lie outside it, as it can while the mouse is
// captured. `held` is the state after the event, which is why a release passes Qt::NoButton.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A dialog with "Далее" (default), "Выход" (cancel) and a field.
struct Form {
  // The order of members matters: the dialog must exist before its children, and the buttons
  // before their spies. Destruction runs backwards, so the spies are gone before the dialog
  // deletes the buttons.
  QDialog dialog;
  QLineEdit* field = new QLineEdit(&dialog);
  TQorBtn* next = new TQorBtn(QStringLiteral("Далее"), &dialog);
  TQorBtn* exit = new TQorBtn(QStringLiteral("Выход"), &dialog);
  QSignalSpy next_clicks{next, &QAbstractButton::clicked};
  QSignalSpy exit_clicks{exit, &QAbstractButton::clicked};

  Form() {
    dialog.resize(240, 90);
    field->setGeometry(8, 8, 120, 21);
    next->setGeometry(8, 50, 75, 25);
    exit->setGeometry(100, 50, 75, 25);
    next->setDefault(true);
    exit->SetCancel(true);
    dialog.show();
    // setFocus() gives real keyboard focus only in the active window, and the painting test checks
    // hasFocus().
    QApplication::setActiveWindow(&dialog);
  }
};

// Renders the widget anew on each call, so a state set just before is in the picture.
QRgb PixelOf(QWidget* w, int x, int y) {
  return w->grab().toImage().pixel(x, y);
}

// Names the active colour group, so the expected colour stays the same when the widget is
// disabled.
QRgb Sys(QWidget* w, QPalette::ColorRole role) {
  return w->palette().color(QPalette::Active, role).rgb();
}

// The mouse as the platform delivers a double click: the second press comes
// with a double-click event of its own.
void RealDoubleClick(QWidget* w) {
  const QPoint at = w->rect().center();
  for (QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    // The double-click event arrives while the second press is still down, so it counts as held
    // too.
    const bool held = type != QEvent::MouseButtonRelease;
    SendMouse(w, type, at, held ? Qt::LeftButton : Qt::NoButton);
  }
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and its namesake
// then runs once for each row.
class QorBtnTest : public QObject {
  Q_OBJECT

 private slots:
  void MouseClickClicksOnce() {
    Form f;
    QTest::mouseClick(f.next, Qt::LeftButton);
    QCOMPARE(f.next_clicks.count(), 1);
    QCOMPARE(f.exit_clicks.count(), 0);
  }

  // Each row spoils one condition: the button itself, its parent or its window. The row's value
  // selects the branch in the test, so both texts must match.
  void GuardRefusesHiddenOrDisabledSurroundings_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button disabled") << "button disabled";
    QTest::newRow("panel disabled") << "panel disabled";
    QTest::newRow("panel hidden") << "panel hidden";
    QTest::newRow("window hidden") << "window hidden";
  }
  void GuardRefusesHiddenOrDisabledSurroundings() {
    QFETCH(QString, how);
    QDialog dialog;
    auto* panel = new QWidget(&dialog);
    panel->setGeometry(0, 0, 200, 60);
    auto* button = new TQorBtn(QStringLiteral("Выход"), panel);
    button->setGeometry(8, 8, 75, 25);
    // Being cancel and default button at once, it is the target of Escape and Enter as well as of
    // its letter.
    button->SetCancel(true);
    button->setDefault(true);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    dialog.show();
    // Shows that the button starts out clickable, so the refusals below come from the row's change
    // alone.
    QVERIFY(kvizor::IsClickable(button));
    if (how == "button disabled") button->setEnabled(false);
    if (how == "panel disabled") panel->setEnabled(false);
    if (how == "panel hidden") panel->hide();
    if (how == "window hidden") dialog.hide();
    QVERIFY(!kvizor::IsClickable(button));
    QVERIFY(!button->Click());
    QTest::mouseClick(button, Qt::LeftButton);
    Type(&dialog, QChar(0x0432));  // в
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(clicks.count(), 0);
  }

  // A button without a parent is its own top-level widget, so being visible and enabled is not
  // enough to make it clickable.
  void ButtonOutsideAWindowNeverClicks() {
    TQorBtn button(QStringLiteral("Да"));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.show();
    QVERIFY(!kvizor::IsClickable(&button));
    QVERIFY(!button.Click());
    QCOMPARE(clicks.count(), 0);
  }

  void PressedStateFollowsTheCapturedMouse() {
    Form f;
    // The button is 75 pixels wide, so x = 200 is far beyond its edge. The down state follows each
    // crossing, and a release outside gives no click.
    const QPoint inside(10, 10), outside(200, 10);
    SendMouse(f.next, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    QVERIFY(f.next->isDown());
    SendMouse(f.next, QEvent::MouseMove, outside, Qt::LeftButton);
    QVERIFY(!f.next->isDown());
    SendMouse(f.next, QEvent::MouseMove, inside, Qt::LeftButton);
    QVERIFY(f.next->isDown());
    SendMouse(f.next, QEvent::MouseMove, outside, Qt::LeftButton);
    SendMouse(f.next, QEvent::MouseButtonRelease, outside, Qt::NoButton);
    QVERIFY(!f.next->isDown());
    QCOMPARE(f.next_clicks.count(), 0);
  }

  // Three of the five events report a held button, yet the handler must run exactly twice.
  void DoubleClickCountsAsTwoClicks() {
    Form f;
    RealDoubleClick(f.next);
    QCOMPARE(f.next_clicks.count(), 2);
  }

  void EnterPressesFocusedElseDefault() {
    Form f;
    f.field->setFocus();
    QTest::keyClick(f.field, Qt::Key_Return);
    QCOMPARE(f.next_clicks.count(), 1);
    f.exit->setFocus();
    QTest::keyClick(f.exit, Qt::Key_Return);
    QCOMPARE(f.exit_clicks.count(), 1);
    // Still 1 from the first key: Enter on a focused button must not press the default one as
    // well.
    QCOMPARE(f.next_clicks.count(), 1);
  }

  void SpaceClicksTheFocusedButton() {
    Form f;
    f.exit->setFocus();
    // Press and release are sent apart so that the down state between them can be checked.
    QTest::keyPress(f.exit, Qt::Key_Space);
    QVERIFY(f.exit->isDown());
    QTest::keyRelease(f.exit, Qt::Key_Space);
    QCOMPARE(f.exit_clicks.count(), 1);
  }

  void EscapePressesTheCancelButton() {
    Form f;
    f.field->setFocus();
    QTest::keyClick(f.field, Qt::Key_Escape);
    QCOMPARE(f.exit_clicks.count(), 1);
    QCOMPARE(f.next_clicks.count(), 0);
  }

  void EnterAndEscapeOnlyWithoutModifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("next_clicks");
    QTest::addColumn<int>("exit_clicks");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1 << 0;
    // Keypad Enter carries KeypadModifier of its own accord and must still count as unmodified.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0 << 1;
    // Three modifiers with two keys add six rows, all expecting no click.
    for (const auto& [name, mod] : {std::pair{"Shift", Qt::ShiftModifier},
                                    {"Ctrl", Qt::ControlModifier},
                                    {"Alt", Qt::AltModifier}}) {
      QTest::addRow("%s+Enter", name) << int(Qt::Key_Return) << int(mod) << 0 << 0;
      QTest::addRow("%s+Escape", name) << int(Qt::Key_Escape) << int(mod) << 0 << 0;
    }
  }
  void EnterAndEscapeOnlyWithoutModifiers() {
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, next_clicks);
    QFETCH(int, exit_clicks);
    Form f;
    f.field->setFocus();
    QTest::keyClick(f.field, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QCOMPARE(f.next_clicks.count(), next_clicks);
    QCOMPARE(f.exit_clicks.count(), exit_clicks);
  }

  // Read-only edits and memos take characters: a letter typed there presses
  // nothing, while Alt+letter still does.
  void ReadOnlyFieldsKeepTheirLetters() {
    Form f;
    auto* memo = new QPlainTextEdit(&f.dialog);
    memo->setGeometry(130, 8, 100, 30);
    memo->setReadOnly(true);
    // The dialog is already visible, and a child added after that stays hidden until it is shown.
    memo->show();
    f.field->setReadOnly(true);
    for (QWidget* target : {static_cast<QWidget*>(f.field), static_cast<QWidget*>(memo)}) {
      target->setFocus();
      for (QChar letter : {QChar(0x0432), QChar(0x0414)}) Type(target, letter);  // в, Д
      QCOMPARE(f.exit_clicks.count(), 0);
      QCOMPARE(f.next_clicks.count(), 0);
    }
    // Also shows that the memo can reach the button, so the zero counts above are not due to a
    // broken route.
    Type(memo, QChar(0x0432), Qt::AltModifier);
    QCOMPARE(f.exit_clicks.count(), 1);
  }

  void AcceleratorLetters_data() {
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("from_field");
    QTest::addColumn<int>("exit_clicks");
    QTest::addColumn<QString>("field_text");
    // The captions have no '&', so the first letter counts, in either case. 0x044B is the second
    // letter of "Выход" and presses nothing.
    QTest::newRow("В on a button") << QChar(0x0412) << false << false << 1 << "";
    QTest::newRow("в on a button") << QChar(0x0432) << false << false << 1 << "";
    QTest::newRow("Alt+в in a field") << QChar(0x0432) << true << true << 1 << "";
    QTest::newRow("в in a field types") << QChar(0x0432) << false << true << 0 << "в";
    QTest::newRow("other letter") << QChar(0x044B) << false << false << 0 << "";
  }
  void AcceleratorLetters() {
    QFETCH(QChar, typed);
    QFETCH(bool, alt);
    QFETCH(bool, from_field);
    QFETCH(int, exit_clicks);
    QFETCH(QString, field_text);
    Form f;
    QWidget* target = from_field ? static_cast<QWidget*>(f.field) : f.next;
    target->setFocus();
    Type(target, typed, alt ? Qt::AltModifier : Qt::NoModifier);
    QCOMPARE(f.exit_clicks.count(), exit_clicks);
    QCOMPARE(f.next_clicks.count(), 0);
    QCOMPARE(f.field->text(), field_text);
  }

  void MarkedAcceleratorAndItsEdgeCases_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<int>("clicks");
    // '&' marks the character after it. A trailing one marks nothing, and the first letter does
    // not step in; in "A&&B" the marked character is '&' itself.
    QTest::newRow("&Ok by O") << "&Ok" << QChar('o') << 1;
    QTest::newRow("&Ok not by k") << "&Ok" << QChar('k') << 0;
    QTest::newRow("Ok& none") << "Ok&" << QChar('o') << 0;
    QTest::newRow("A&&B by &") << "A&&B" << QChar('&') << 1;
  }
  void MarkedAcceleratorAndItsEdgeCases() {
    QFETCH(QString, caption);
    QFETCH(QChar, typed);
    QFETCH(int, clicks);
    QDialog dialog;
    // Holds the focus, so the key has to travel from one button to the other.
    auto* other = new TQorBtn(QStringLiteral("Далее"), &dialog);
    auto* button = new TQorBtn(caption, &dialog);
    button->move(0, 30);
    QSignalSpy spy(button, &QAbstractButton::clicked);
    dialog.show();
    other->setFocus();
    Type(other, typed);
    QCOMPARE(spy.count(), clicks);
  }

  void ModalResultClosesTheDialogAfterTheHandlers() {
    Form f;
    f.exit->SetModalResult(7);
    // Starts as false, so a handler that never runs fails the test too.
    bool visible_in_handler = false;
    QObject::connect(f.exit, &QAbstractButton::clicked,
                     [&] { visible_in_handler = f.dialog.isVisible(); });
    QTest::mouseClick(f.exit, Qt::LeftButton);
    QVERIFY(visible_in_handler);
    QVERIFY(!f.dialog.isVisible());
    // 7 is neither Accepted (1) nor Rejected (0), so it can only come from the button's modal
    // result.
    QCOMPARE(f.dialog.result(), 7);
  }

  void FaceShowsStateFocusAndEngraving() {
    Form f;
    f.next->SetFontColor(kvizor::GreenCaption());
    const QRgb face = Sys(f.next, QPalette::Button);
    const QRgb light = Sys(f.next, QPalette::Light);
    const QRgb dark = Sys(f.next, QPalette::Dark);
    const QRgb green = kvizor::GreenCaption().rgb();
    // Raised: highlight at the top left; pressed: shadow there.
    QCOMPARE(PixelOf(f.next, 0, 0), light);
    f.next->setDown(true);
    QCOMPARE(PixelOf(f.next, 0, 0), dark);
    // Disabled always looks raised.
    f.next->setEnabled(false);
    QCOMPARE(PixelOf(f.next, 0, 0), light);
    f.next->setEnabled(true);
    f.next->setDown(false);
    // The checkered frame 3 pixels inside the edge, only with the focus.
    f.field->setFocus();
    QCOMPARE(PixelOf(f.next, 4, 3), face);
    f.next->setFocus();
    QVERIFY(f.next->hasFocus());
    // The frame colours the pixels whose x + y is odd: (4, 3) and (3, 4) give 7 and are green,
    // while (3, 3) and (5, 3) give 6 and 8 and show the face.
    QCOMPARE(PixelOf(f.next, 4, 3), green);
    QCOMPARE(PixelOf(f.next, 3, 3), face);
    QCOMPARE(PixelOf(f.next, 5, 3), face);
    QCOMPARE(PixelOf(f.next, 3, 4), green);
  }

  void DisabledCaptionIsEngravedNotColoured() {
    Form f;
    f.next->SetFontColor(kvizor::GreenCaption());
    f.next->setEnabled(false);
    const QImage image = f.next->grab().toImage();
    const QRgb light = Sys(f.next, QPalette::Light);
    const QRgb dark = Sys(f.next, QPalette::Dark);
    bool has_light = false, has_dark = false, has_green = false;
    // The 3 pixel margin leaves out the bevel, whose light and dark edges would satisfy the checks
    // with no caption drawn.
    for (int y = 3; y < image.height() - 3; ++y) {
      for (int x = 3; x < image.width() - 3; ++x) {
        const QRgb c = image.pixel(x, y);
        has_light |= c == light;
        has_dark |= c == dark;
        has_green |= c == kvizor::GreenCaption().rgb();
      }
    }
    QVERIFY(has_light);
    QVERIFY(has_dark);
    // The font colour was set to green above, so its absence shows that the disabled state
    // overrides it.
    QVERIFY(!has_green);
  }
};

// Supplies main() with a QApplication. The .moc include is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(QorBtnTest)
#include "qor_btn_test.moc"
