// The test window's widgets: placement, wiring of clicks and keys to the
// logic, the guard, and screenshots on request.
#include <QBuffer>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "controls/qt/bin_btn.h"
#include "controls/qt/pic_btn.h"
#include "controls/qt/qor_btn.h"
#include "controls/qt/txt_btn.h"
#include "platform/errors.h"
#include "platform/qt/qt_text.h"
#include "shell/qt/fonts.h"
#include "shell/qt/msg_box.h"
#include "storage/packer.h"
#include "support/test_doubles.h"
#include "test_session.h"
#include "testwindow/qt/bevel_panel.h"
#include "testwindow/qt/leader_keys_qt.h"
#include "testwindow/qt/leader_window.h"
#include "testwindow/qt/task_image.h"

using namespace kvizor;
using namespace kvizor::testing;

namespace {

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// A window on a fresh session, opened with the clock stopped.
struct Scene {
  // The window opens its session inside the constructor, so the clock, beeper and boxes must
  // already be in place by then. Waiting for exposure matters because the tests rely on real focus
  // and mouse delivery.
  explicit Scene(const TestBankShape& shape) : session(shape) {
    window = std::make_unique<TFM_Leader>(session.master);
    window->Timer->stop();  // the test drives the seconds
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  // Moves the fake clock on by 1000 ms and delivers one tick for each second, so the logic sees
  // the same steps as with its running timer.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(1000);
      window->Logic().TimerTick();
    }
  }
  // The move button is disabled when a clip has just been shown, and a click on it would be
  // ignored. Two ticks enable it before the click.
  void Next() {
    Seconds(2);
    QTest::mouseClick(window->BN_Move, Qt::LeftButton);
  }
  const LeaderState& State() { return window->Logic().State(); }

  // Member order matters: the doubles are built before the session and the window and destroyed
  // after them, and the window goes before the session whose master it was given.
  FakeClock clock{1000};
  CountingBeeper beeper;
  ScriptedBoxes boxes;
  TestSession session;
  std::unique_ptr<TFM_Leader> window;
};

// Sends a full press and release to one widget. A zero text gives an empty string, as for keys
// that type nothing.
void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, char text = 0) {
  const QString typed = text ? QString(QChar(text)) : QString();
  QTest::sendKeyEvent(QTest::Press, target, key, typed, modifiers);
  QTest::sendKeyEvent(QTest::Release, target, key, typed, modifiers);
}

// One key event as the window system delivers it, without the modifier key
// presses that QTest adds around it.
void RawKey(QWidget* target, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(type, key, modifiers);
  QApplication::sendEvent(target, &event);
}

// Types text that QTest's key tables do not know (Cyrillic).
void TypeText(QWidget* target, const QString& text) {
  for (QChar c : text) {
    // The key code is unknown on purpose, so the receiver can take the character only from the
    // event's text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

// A page of text as a compressed 8-bit palette bitmap; its paper colour (the
// bottom-left pixel) turns transparent on screen.
std::string TextPage(const QString& text, QSize size) {
  QImage page(size, QImage::Format_RGB32);
  page.fill(QColor(255, 255, 200));
  QPainter painter(&page);
  painter.setPen(QColor(0, 0, 128));
  painter.setFont(DesignFont("Times New Roman", 18));
  // The 20-pixel margin and the circle's place at the bottom right keep the bottom-left pixel in
  // the paper colour. That pixel decides what turns transparent, so drawing over it would make the
  // wrong colour vanish.
  painter.drawText(page.rect().adjusted(20, 20, -20, -20), Qt::TextWordWrap, text);
  painter.setBrush(QColor(200, 40, 40));
  painter.drawEllipse(QRect(size.width() - 90, size.height() - 90, 60, 60));
  // Painting has to be finished before the image is converted and saved.
  painter.end();
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  // Drawing is done in 32-bit colour for smooth text, and only the finished page is reduced to a
  // palette of at most 256 colours.
  page.convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP");
  TMemoryStream packed;
  CompressBlock(file.constData(), static_cast<std::size_t>(file.size()), packed);
  return packed.bytes;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Every test that needs a window builds a
// fresh session and window, so none depends on what another left behind. Two tests skip Scene and
// assemble the parts themselves, because they check what construction alone does.
class LeaderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void KeysBecomeCommandsAndCharacters();
  void ControlsStandWhereTheDesignPutsThem();
  void MoveButtonWaitsThenShowsTheTask();
  void AnswerButtonsTakeDigitsAndClicks();
  void TextFieldDropsCharactersOutsideItsType();
  void AltDigitsJumpAndJumpButtonsClick();
  void EscapeAsksForTheExit();
  void TimeLimitEndsTheTestUnderTheExitQuestion();
  void WindowManagerCannotCloseIt();
  void AltEnterFillsTheScreen();
  void EveryClipStartsScrolledToTheTopLeft();
  void ResumedPastTheLimitNeverShows();
  void FailedOpeningShowsTheErrorAndTheWindowStays();
  void Screenshots();
};

// Checks two independent readings of a key event: StrokeOf gives the command and whether Alt was
// the only modifier, and TypedCharOf gives the character it types. The keypad does not spoil
// alt_only, while Shift or Ctrl does. Keypad digits and minus are no commands, yet keypad Enter
// counts as Enter.
void LeaderWindowTest::KeysBecomeCommandsAndCharacters() {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    LeaderKey command;
    bool alt_only;
    int typed;  // -1: types nothing
  };
  const Case cases[] = {
      {Qt::Key_1, Qt::AltModifier, "1", LeaderKey::kDigit, true, '1'},
      {Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier, "1", LeaderKey::kOther, true, '1'},
      {Qt::Key_7, Qt::AltModifier | Qt::ShiftModifier, "&", LeaderKey::kDigit, false, '&'},
      {Qt::Key_Minus, Qt::AltModifier, "-", LeaderKey::kMinus, true, '-'},
      {Qt::Key_Minus, Qt::AltModifier | Qt::KeypadModifier, "-", LeaderKey::kOther, true, '-'},
      {Qt::Key_Equal, Qt::AltModifier | Qt::ControlModifier, "=", LeaderKey::kEquals, false, '='},
      {Qt::Key_Return, Qt::AltModifier, "\r", LeaderKey::kEnter, true, -1},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", LeaderKey::kEnter, false, -1},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", LeaderKey::kOther, false, -1},
      {Qt::Key_Tab, Qt::NoModifier, "\t", LeaderKey::kOther, false, -1},
      {Qt::Key_PageDown, Qt::AltModifier, "", LeaderKey::kPageDown, true, -1},
      {Qt::Key_Alt, Qt::AltModifier, "", LeaderKey::kOther, false, -1},
      {Qt::Key_V, Qt::ControlModifier, "\x16", LeaderKey::kOther, false, 0x16},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", LeaderKey::kOther, false, 8},
      {Qt::Key_unknown, Qt::NoModifier, Utf8("ё"), LeaderKey::kOther, false, 0xB8},
      {Qt::Key_unknown, Qt::NoModifier, Utf8("中"), LeaderKey::kOther, false, '?'},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    const KeyStroke stroke = StrokeOf(event);
    QCOMPARE(stroke.key, c.command);
    QCOMPARE(stroke.alt_only, c.alt_only);
    // Unsigned, so that a Cyrillic letter compares by its code: "ё" is 0xB8, that is 184, in code
    // page 1251. A character the code page lacks becomes "?".
    unsigned char typed = 0;
    QCOMPARE(TypedCharOf(event, typed), c.typed >= 0);
    // The character is compared only for rows that type one. Enter, Escape and Tab carry text but
    // must type nothing, while Backspace and Ctrl+V come through as control characters 8 and 0x16.
    if (c.typed >= 0) QCOMPARE(int(typed), c.typed);
  }
}

void LeaderWindowTest::ControlsStandWhereTheDesignPutsThem() {
  Scene scene({.counter = 3, .jump = 0});
  TFM_Leader& w = *scene.window;
  QCOMPARE(w.size(), QSize(632, 397));
  QCOMPARE(w.minimumSize(), QSize(632, 397));
  QCOMPARE(w.windowTitle(), Utf8("Тест - Инструкция"));
  QCOMPARE(w.PL_File->Caption(), Utf8("Сеанс 001-002"));
  QCOMPARE(w.PL_File->geometry(), QRect(4, 5, 115, 25));
  QCOMPARE(w.PL_Time->geometry(), QRect(125, 5, 115, 25));
  QCOMPARE(w.RB_Answ->geometry(), QRect(246, 5, 220, 25));
  // The text field shares the column of the radio panel, 246 to 466, and is centred against it:
  // (25 - 19) / 2 = 3 pixels below the panel's top at 5.
  QCOMPARE(w.ET_Answ->geometry(), QRect(246, 8, 220, 19));
  QCOMPARE(w.PL_Will->geometry(), QRect(472, 5, 156, 25));
  // Geometry is relative to the parent, so these two start from 0 rather than from the window's
  // edge. Together they span 80 + 76 = 156 pixels, the width of PL_Will.
  QCOMPARE(w.BN_Move->geometry(), QRect(0, 0, 75, 25));
  QCOMPARE(w.BN_Exit->geometry(), QRect(80, 0, 76, 25));
  QVERIFY(w.BN_Move->isDefault());
  QVERIFY(w.BN_Exit->IsCancel());
  QVERIFY(!w.PL_Jump->isVisible());
  // With jumps off the bar is hidden and the task area takes all the height below the top row: 397
  // - 36 = 361.
  QCOMPARE(w.SX_Task->geometry(), QRect(0, 36, 632, 361));
  // The last of the twenty jump buttons starts at 56 + 26 * 19 = 550 and ends at 576. PB_Maxi ends
  // at 606 + 26 = 632, flush with the window's right edge.
  QCOMPARE(w.TB[19]->geometry(), QRect(56 + 26 * 19, 2, 26, 15));
  QCOMPARE(w.PB_Maxi->geometry(), QRect(606, 2, 26, 15));
  QVERIFY(w.Timer->interval() == 1000);
  // The instruction page has nothing to answer, so none of the three answer controls is shown.
  QVERIFY(!w.RB_Answ->isVisible() && !w.CB_Answ->isVisible() && !w.ET_Answ->isVisible());
}

void LeaderWindowTest::MoveButtonWaitsThenShowsTheTask() {
  Scene scene({.counter = 3, .jump = 1});
  TFM_Leader& w = *scene.window;
  QVERIFY(w.PL_Jump->isVisible());
  // The visible jump bar costs the task area 17 pixels: 361 - 17 = 344.
  QCOMPARE(w.SX_Task->geometry(), QRect(0, 36, 632, 344));
  QVERIFY(!w.BN_Move->isEnabled());
  // A click before the waiting time is over must be lost, leaving the instruction on screen at
  // position 0.
  QTest::mouseClick(w.BN_Move, Qt::LeftButton);
  QCOMPARE(scene.State().position, 0);
  scene.Next();
  QCOMPARE(scene.State().position, 1);
  QCOMPARE(w.windowTitle(), Utf8("Тест - Представлено заданий 1 из 3"));
  QVERIFY(w.RB_Answ->isVisible());
  // Five options are spread 41 pixels apart, starting at 12.
  const int lefts[] = {12, 53, 94, 135, 176};
  for (int k = 0; k < 5; ++k) QCOMPARE(w.RB_Ans[k]->x(), lefts[k]);
  QCOMPARE(w.TB[0]->Image(), 1);
  // Three tasks fit on the first page of twenty, so there is no further page to turn to.
  QVERIFY(!w.PB_More->isEnabled());
  QCOMPARE(w.PB_More->Image(), 30);
}

void LeaderWindowTest::AnswerButtonsTakeDigitsAndClicks() {
  // The second number of a mode sets the options: 2 gives the radio panel three buttons, and 0
  // gives the check panel all five.
  Scene scene({.counter = 3, .jump = 1, .modes = {{0, 2}, {1, 0}}});
  TFM_Leader& w = *scene.window;
  scene.Next();
  QVERIFY(!w.RB_Ans[3]->isVisible());
  QCOMPARE(QApplication::focusWidget(), w.RB_Ans[0]);
  // Digits count from 1 and work from whichever button has the focus: 3 pressed on the first
  // button checks index 2 and moves the focus there.
  Key(w.RB_Ans[0], Qt::Key_3, Qt::NoModifier, '3');
  QVERIFY(w.RB_Ans[2]->Checked());
  QCOMPARE(QApplication::focusWidget(), w.RB_Ans[2]);
  QCOMPARE(scene.State().response, std::string("3"));
  Key(w.RB_Ans[2], Qt::Key_4, Qt::NoModifier, '4');  // no fourth option
  QCOMPARE(scene.beeper.count, 1);
  QTest::mouseClick(w.RB_Ans[1], Qt::LeftButton);
  QCOMPARE(scene.State().response, std::string("2"));
  QVERIFY(!w.RB_Ans[2]->Checked());
  // Entering the panel again focuses the button used last.
  w.BN_Exit->setFocus();
  // The panel passes the focus on to one of its buttons. It goes to the second, which was clicked
  // last, and not to the first. The focus is parked on the exit button beforehand so that the
  // panel really is entered anew.
  w.RB_Answ->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), w.RB_Ans[1]);

  scene.Next();
  QVERIFY(w.CB_Answ->isVisible() && !w.RB_Answ->isVisible());
  QTest::mouseClick(w.CB_Ans[4], Qt::LeftButton);
  // Option 5 is checked before option 2, but the response lists options in ascending order, hence
  // "25" and not "52".
  Key(w.CB_Ans[4], Qt::Key_2, Qt::NoModifier, '2');
  QCOMPARE(scene.State().response, std::string("25"));
  // Back on the first task, its stored response is in its buttons again.
  w.Logic().JumpTo(1);
  QVERIFY(w.RB_Ans[1]->Checked());
  // Going back moved the first task's clip to the end, so the second task's answer is now found in
  // Clip_001.
  QCOMPARE(scene.session.master.Manual.ReadString("Clip_001", "Resp", ""), std::string("25"));
}

void LeaderWindowTest::TextFieldDropsCharactersOutsideItsType() {
  // Mode {2, 4} admits digits and the hyphen, while {2, 0} also takes letters and spaces, as the
  // second half of the test shows.
  Scene scene({.counter = 2, .jump = 1, .modes = {{2, 4}, {2, 0}}});
  TFM_Leader& w = *scene.window;
  scene.Next();
  QVERIFY(w.ET_Answ->isVisible() && w.ET_Answ->hasFocus());
  // The "a" and the space are dropped with one beep each, leaving "1-2".
  QTest::keyClicks(w.ET_Answ, "1a-2 ");
  QCOMPARE(w.ET_Answ->text(), QString("1-2"));
  QCOMPARE(scene.beeper.count, 2);
  QCOMPARE(scene.State().response, std::string("1-2"));
  // Letters that arrive with Alt, Meta or Ctrl+Alt or from an input method.
  Key(w.ET_Answ, Qt::Key_X, Qt::AltModifier, 'x');
  Key(w.ET_Answ, Qt::Key_X, Qt::MetaModifier, 'x');
  Key(w.ET_Answ, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier, 'x');
  // An input method commits text without a key press, so a filter on key events alone would let
  // this letter through.
  QInputMethodEvent commit;
  commit.setCommitString(Utf8("é"));
  QApplication::sendEvent(w.ET_Answ, &commit);
  QCOMPARE(w.ET_Answ->text(), QString("1-2"));
  // The four attempts above add two beeps in all, from 2 to 4, and none of them changes the text.
  QCOMPARE(scene.beeper.count, 4);
  Key(w.ET_Answ, Qt::Key_V, Qt::ControlModifier, '\x16');  // no pasting past the filter
  QCOMPARE(scene.beeper.count, 5);
  QCOMPARE(w.ET_Answ->text(), QString("1-2"));
  // Enter works through the default button, which has to be enabled first.
  scene.Seconds(2);
  Key(w.ET_Answ, Qt::Key_Return, Qt::NoModifier, '\r');  // Enter presses "Далее"
  QCOMPARE(scene.State().position, 2);
  QCOMPARE(scene.session.master.Manual.ReadString("Clip_001", "Resp", ""), std::string("1-2"));
  QCOMPARE(w.ET_Answ->text(), QString());  // set by the window, not typed
  QCOMPARE(scene.State().response, std::string());
  QTest::keyClicks(w.ET_Answ, "a b");
  QCOMPARE(scene.State().response, std::string("a b"));
  // Tabbing back into the field selects nothing: the next key adds to the answer.
  w.PL_Will->setFocus();
  QVERIFY(!w.ET_Answ->hasFocus());
  // The focus reason matters: a QLineEdit normally selects all its text when reached by Tab, and
  // the next key would replace it. The answer would then be "c" instead of "a bc".
  w.ET_Answ->setFocus(Qt::TabFocusReason);
  QVERIFY(w.ET_Answ->hasFocus());
  QVERIFY(!w.ET_Answ->hasSelectedText());
  QTest::keyClicks(w.ET_Answ, "c");
  QCOMPARE(scene.State().response, std::string("a bc"));
}

void LeaderWindowTest::AltDigitsJumpAndJumpButtonsClick() {
  Scene scene({.counter = 15, .jump = 1});
  TFM_Leader& w = *scene.window;
  scene.Next();
  QWidget* focus = QApplication::focusWidget();
  // Alt held down while 1 and 2 are typed, then released.
  RawKey(focus, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  // Raw events keep Alt down across both digits. With QTest's own key calls Alt would be released
  // after each digit, and the first release would already jump to 1.
  for (Qt::Key digit : {Qt::Key_1, Qt::Key_2}) {
    RawKey(focus, QEvent::KeyPress, digit, Qt::AltModifier);
    RawKey(focus, QEvent::KeyRelease, digit, Qt::AltModifier);
  }
  QCOMPARE(scene.State().position, 1);
  // The release arrives without the Alt modifier, which is the signal to perform the typed jump to
  // 12.
  RawKey(focus, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QCOMPARE(scene.State().position, 12);
  QTest::mouseClick(w.TB[2], Qt::LeftButton);
  QCOMPARE(scene.State().position, 3);
  QTest::mouseClick(w.TB[2], Qt::LeftButton);  // the task on screen: marked
  // Dark red shows the mark on task 3, and dark green shows that task 12 has been presented and is
  // not marked.
  QCOMPARE(w.TB[2]->palette().color(QPalette::ButtonText), QColor(0x80, 0, 0));
  QCOMPARE(w.TB[11]->palette().color(QPalette::ButtonText), QColor(0, 0x80, 0));
  // With 15 tasks the sixteenth button has no task and stays hidden.
  QVERIFY(!w.TB[15]->isVisible());
  QCOMPARE(scene.beeper.count, 0);
}

// Escape presses the cancel button, which is the exit button. As the task on screen is unanswered,
// the examinee gets a message and the window stays open.
void LeaderWindowTest::EscapeAsksForTheExit() {
  Scene scene({.counter = 2, .jump = 1});
  scene.Next();
  Key(QApplication::focusWidget(), Qt::Key_Escape, Qt::NoModifier);
  QCOMPARE(scene.boxes.TextsUtf8().size(), size_t{1});
  QCOMPARE(QString::fromStdString(scene.boxes.TextsUtf8()[0]),
           Utf8("Вы ответили не на все задания.\nОтветьте, пожалуйста, на все задания!"));
  QVERIFY(scene.window->isVisible());
}

// The real box runs its own loop; the window's second timer goes on there.
void LeaderWindowTest::TimeLimitEndsTheTestUnderTheExitQuestion() {
  Scene scene({.counter = 1, .jump = 1, .maxi_time = 1});
  QtBoxPresenter real_boxes;
  // Replaces the scripted boxes, which open no window, so that the click below really blocks
  // inside a modal loop.
  SetBoxPresenter(&real_boxes);
  scene.Next();
  TFM_Leader& w = *scene.window;
  bool ended_under_box = false;
  bool answered = false;
  // Queued before the click, because mouseClick does not return while the box is open. The zero
  // timer fires from within the box's loop, where the box can be found as the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<TFM_MsgBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // The limit is one minute, so 61 seconds are past it.
    scene.clock.Advance(61000);
    w.Logic().TimerTick();  // the timer message handled inside the box's loop
    // The test must end at once and hide the window, while the box is still open and waiting for
    // its answer.
    ended_under_box = w.Logic().Ended() && !w.isVisible() && box->isVisible();
    // Pressing the button lets the box's loop finish; otherwise the click that opened it would
    // never return.
    answered = box->BN_1->Click();  // Да
  });
  QTest::mouseClick(w.BN_Exit, Qt::LeftButton);
  // Restored before the checks, since a failed QVERIFY leaves the function at once and the
  // presenter set above is a local object.
  SetBoxPresenter(&scene.boxes);
  QVERIFY(ended_under_box);
  QVERIFY(answered);
  QCOMPARE(scene.session.master.Stage, 0);
  // The end is not repeated by the late answer.
  QCOMPARE(scene.session.master.Manual.ReadString("ShowRes", "Counter", ""), std::string());
}

void LeaderWindowTest::WindowManagerCannotCloseIt() {
  Scene scene({.counter = 2});
  // The close request is ignored, and the title bar offers neither a close nor a minimise button.
  scene.window->close();
  QVERIFY(scene.window->isVisible());
  QVERIFY(!(scene.window->windowFlags() & Qt::WindowCloseButtonHint));
  QVERIFY(!(scene.window->windowFlags() & Qt::WindowMinimizeButtonHint));
}

void LeaderWindowTest::AltEnterFillsTheScreen() {
  Scene scene({.counter = 2});
  TFM_Leader& w = *scene.window;
  const QRect before = w.geometry();
  Key(QApplication::focusWidget(), Qt::Key_Return, Qt::AltModifier);
  QCOMPARE(w.geometry(), w.screen()->geometry());
  // The top row keeps its 36 pixels and the jump bar its 17; the task area gets all the rest of
  // the screen, and the bar moves to the bottom edge.
  QCOMPARE(w.SX_Task->geometry(), QRect(QPoint(0, 36), w.size() - QSize(0, 36 + 17)));
  QCOMPARE(w.PL_Jump->geometry(), QRect(0, w.height() - 17, w.width(), 17));
  QVERIFY(!w.Logic().CanSizeOrMove());
  QCOMPARE(scene.State().position, 0);  // Alt+Enter is not "Далее"
  Key(QApplication::focusWidget(), Qt::Key_Return, Qt::AltModifier);
  QCOMPARE(w.geometry(), before);
  QCOMPARE(w.minimumSize(), QSize(632, 397));
  // Maximising from the window manager is the same toggle.
  w.setWindowState(Qt::WindowMaximized);
  // The window system reports a change of state later, so the check is repeated until it holds or
  // times out.
  QTRY_VERIFY(!w.Logic().CanSizeOrMove());
  QCOMPARE(w.size(), w.screen()->size());
  // The maximised state is given up again: the window fills the screen through its geometry alone,
  // so the same toggle can undo it.
  QVERIFY(!(w.windowState() & Qt::WindowMaximized));
}

void LeaderWindowTest::EveryClipStartsScrolledToTheTopLeft() {
  Scene scene({.counter = 2, .picture_side = 1500});
  TFM_Leader& w = *scene.window;
  scene.Next();
  // The picture is 1500 by 2 pixels, and its widget is 8 larger each way.
  QCOMPARE(w.IM_Task->size(), QSize(1508, 10));
  // The scroll bars get their new range only once pending layout events have been handled.
  QApplication::processEvents();
  QScrollBar* bar = w.SX_Task->horizontalScrollBar();
  QVERIFY(bar->maximum() > 0);
  // Alt+End scrolls a page to the right. No beep afterwards means that the area really moved, so
  // the return to 0 on the next clip proves a reset.
  Key(QApplication::focusWidget(), Qt::Key_End, Qt::AltModifier);
  QVERIFY(bar->value() > 0);
  QCOMPARE(scene.beeper.count, 0);
  scene.Next();
  QCOMPARE(bar->value(), 0);
}

// Built without Scene, which would show the window itself and hide what the constructor did.
void LeaderWindowTest::ResumedPastTheLimitNeverShows() {
  CountingBeeper beeper;
  ScriptedBoxes boxes;
  FakeClock clock;
  TestSession session({.counter = 2, .maxi_time = 1});
  session.master.Manual.WriteInteger("Info", "Clip", 1);
  session.master.Manual.WriteInteger("Clip_001", "Task", 1);
  // One millisecond past the one-minute limit of 60000, stored together with a clip already shown,
  // as a resumed session would have it.
  session.master.Manual.WriteInteger("Info", "Time", 60001);
  TFM_Leader window(session.master);
  QVERIFY(window.Ended());
  QVERIFY(!window.isVisible());
  // The test ends during construction, so no timer may be left running to tick on an ended test.
  QVERIFY(!window.Timer->isActive());
  QCOMPARE(session.master.Stage, 0);
}

void LeaderWindowTest::FailedOpeningShowsTheErrorAndTheWindowStays() {
  CountingBeeper beeper;
  ScriptedBoxes boxes;
  FakeClock clock;
  TestSession session({.counter = 3});
  // Damaged before the window exists, because the constructor shows the instruction picture and
  // meets the error there.
  session.master.Bank.Director = "damaged";
  TFM_Leader window(session.master);
  QCOMPARE(boxes.TextsUtf8(), std::vector<std::string>{"Не могу показать задание."});
  QVERIFY(!window.Ended());
  QCOMPARE(window.windowTitle(), Utf8("Тест - Инструкция"));
  window.Timer->stop();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The same two seconds as in Scene::Next, which enable the move button.
  for (int i = 0; i < 2; ++i) {
    clock.Advance(1000);
    window.Logic().TimerTick();
  }
  QTest::mouseClick(window.BN_Move, Qt::LeftButton);
  QCOMPARE(window.Logic().State().position, 1);
  // Still the one box from the opening: moving on to an intact task raises no further error.
  QCOMPARE(boxes.shown.size(), std::size_t{1});
}

// Writes what the examinee sees into $KVIZOR_SHOTS_DIR, when it is set.
void LeaderWindowTest::Screenshots() {
  const QString dir = qEnvironmentVariable("KVIZOR_SHOTS_DIR");
  if (dir.isEmpty()) QSKIP("KVIZOR_SHOTS_DIR not set");
  QDir().mkpath(dir);
  auto shoot = [&](Scene& scene, const char* name) {
    // Pending layout and paint work is handled first, so that the picture shows the settled
    // window.
    QApplication::processEvents();
    QVERIFY(scene.window->grab().save(dir + "/" + name + ".png"));
  };
  {
    Scene scene({.counter = 3, .jump = 1});
    scene.session.master.Bank.Director = TextPage(
        Utf8("Инструкция.\nВыберите номер верного ответа и нажмите «Далее». Кнопки внизу "
             "переходят к любому заданию; нажатие на номер текущего задания ставит пометку."),
        QSize(560, 260));
    // Replaced while only the instruction has been shown, so that each task is first presented
    // with its readable page.
    scene.session.ReplacePictures(
        {TextPage(Utf8("Задание 1. Сколько будет 2 + 2?\n1) 3  2) 4  3) 5  4) 6  5) 22"),
                  QSize(600, 200)),
         TextPage(Utf8("Задание 2. Отметьте чётные числа:\n1) 2  2) 3  3) 5  4) 8  5) 9"),
                  QSize(600, 200)),
         TextPage(Utf8("Задание 3. Напишите ответ словом и числом."), QSize(600, 120))});
    scene.window->Logic().MoveTo(-1, 0);  // shows the new instruction page
    shoot(scene, "instruction");
    scene.Next();
    shoot(scene, "radio");
    scene.Next();
    QTest::mouseClick(scene.window->CB_Ans[0], Qt::LeftButton);
    QTest::mouseClick(scene.window->CB_Ans[3], Qt::LeftButton);
    shoot(scene, "check");
    scene.Next();
    TypeText(scene.window->ET_Answ, Utf8("Ответ 42"));
    shoot(scene, "text");
  }
  {
    Scene scene({.counter = 25, .jump = 1, .modes = {{0, 1}}});
    // Six moves present tasks 1 to 6. The jumps that follow leave 3 and 6 marked, 4 current, the
    // others up to 5 presented and the rest fresh, so one shot shows every state of the bar.
    for (int i = 0; i < 6; ++i) scene.Next();
    scene.window->Logic().JumpTo(6);  // marked
    scene.window->Logic().JumpTo(3);
    scene.window->Logic().JumpTo(3);  // marked
    scene.window->Logic().JumpTo(4);
    shoot(scene, "bar25");
    // Turns the bar to tasks 21 to 25 without leaving task 4.
    scene.window->Logic().PB_MoreClick();
    shoot(scene, "bar25_page2");
  }
  {
    Scene scene({.counter = 2, .jump = 0});
    // At 900 by 700 the page exceeds the 632 by 361 task area both ways, so both scroll bars
    // appear.
    scene.session.ReplacePictures({TextPage(
        Utf8("Задание на большом рисунке: полосы прокрутки справа и снизу."), QSize(900, 700))});
    scene.Next();
    shoot(scene, "large_picture");
    scene.window->Logic().FillToggle();
    shoot(scene, "large_picture_filled");
  }
}

// Expands to a main function that creates the QApplication, which must exist before any widget,
// and then runs the slots.
QTEST_MAIN(LeaderWindowTest)
#include "leader_window_test.moc"
