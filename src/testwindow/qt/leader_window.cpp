/*
 * Builds the test window and ties it to leader_, which decides what happens. Clicks, keys, timer
 * ticks and focus changes go to leader_, and it answers through the view methods here, which
 * change the widgets. An event filter on the whole application sees keys before the focused
 * control does. Handlers run guarded, because an exception must not pass through Qt's event loop.
 * The widgets must all exist before leader_.Open() runs, and the window refuses to close until
 * CloseWindow has set closing_.
 */
#include "testwindow/qt/leader_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "controls/qt/bin_btn.h"
#include "controls/qt/control_support.h"
#include "controls/qt/key_filter.h"
#include "controls/qt/paint_helpers.h"
#include "controls/qt/pic_btn.h"
#include "controls/qt/qor_btn.h"
#include "controls/qt/txt_btn.h"
#include "platform/cp1251.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"
#include "shell/qt/fonts.h"
#include "shell/qt/window_guard.h"
#include "testwindow/answer_logic.h"
#include "testwindow/qt/bevel_panel.h"
#include "testwindow/qt/leader_keys_qt.h"
#include "testwindow/qt/no_auto_select_edit.h"
#include "testwindow/qt/task_image.h"

namespace kvizor {
namespace {

// The fixed coordinates in the Build methods are meant for this client size; LayOut later
// stretches the bars and the task area to the real one.
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 397;
constexpr int kTopBar = 36;
constexpr int kJumpBar = 17;
const QColor kNavy(0x00, 0x00, 0x80);

QColor ColourOf(JumpColour colour, const QPalette& palette) {
  switch (colour) {
    case JumpColour::kMarked:
      return MaroonCaption();
    case JumpColour::kPresented:
      return GreenCaption();
    // A task not yet presented takes its colour from the palette passed in, so it follows the
    // system's colours, unlike the two fixed ones.
    default:
      return palette.color(QPalette::Light);  // the button highlight
  }
}

TPicBtn* PageButton(QWidget* parent, int left) {
  auto* button = new TPicBtn(parent);
  button->setGeometry(left, 2, 26, 15);
  button->SetBevel(36);
  button->SetAlign(1);
  return button;
}

void SetPageButton(TPicBtn* button, int image, bool enabled) {
  button->setEnabled(enabled);
  // Each page button has two neighbouring images: base 10 gives 10 when disabled and 11 when
  // enabled.
  button->SetImage(image + (enabled ? 1 : 0));
}

}  // namespace

// leader_ receives the window as its view while no widget exists yet. Nothing may call the view
// methods until the three Build methods are done, and for that reason Open comes last.
TFM_Leader::TFM_Leader(TMaster& master, QWidget* parent) : QDialog(parent), leader_(master, *this) {
  setObjectName("TFM_Leader");
  setWindowTitle(ToQString("Тест"_cp));
  setFont(DialogFontBold());
  resize(kClientWidth, kClientHeight);
  // The smallest frame of 640 x 424 holds this client area.
  setMinimumSize(kClientWidth, kClientHeight);
  ApplyWindowGuard(this, GuardFrame::kResizable);
  EnsureKeyDispatch();
  // The top bar must come first among its own parts too: LayOut and BuildAnswerPanel look it up by
  // its object name.
  BuildTopBar();
  BuildTaskArea();
  BuildJumpBar();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    setMaximumSize(screen->size());
    // Centres the window: on a 1920 x 1080 screen at the origin, (959, 539) minus (315, 198) puts
    // the corner at (644, 341).
    move(screen->geometry().center() - rect().center());
  }
  // Key preview: the window sees every key of its controls first.
  qApp->installEventFilter(this);
  // When another application takes over, for instance by Alt+Tab, the release of Alt may not
  // arrive here. This ends a half-typed jump number anyway.
  GuardedConnect(qApp, &QGuiApplication::applicationStateChanged, this,
                 [this](Qt::ApplicationState s) {
                   if (s != Qt::ApplicationActive) leader_.FormDeactivate();
                 });
  Timer = new QTimer(this);
  Timer->setInterval(1000);
  GuardedConnect(Timer, &QTimer::timeout, this, [this] { leader_.TimerTick(); });
  Timer->start();
  // A constructor that throws does not get its own destructor run, so the timer and the filter are
  // taken down here before the error goes on.
  try {
    leader_.Open();
  } catch (...) {
    Timer->stop();
    qApp->removeEventFilter(this);
    throw;
  }
}

TFM_Leader::~TFM_Leader() {
  // Done before the members go away, so that no late event is filtered through them.
  qApp->removeEventFilter(this);
}

void TFM_Leader::BuildTopBar() {
  auto* bar = new QWidget(this);
  // BuildAnswerPanel and LayOut find the bar by this name and use the result without a test, so
  // the name must be set before either runs and must stay the same in all three places.
  bar->setObjectName("PL_Test");
  bar->setGeometry(0, 0, kClientWidth, kTopBar);
  PL_File = new BevelPanel(kEdgeSunkenInner, bar);
  PL_File->setGeometry(4, 5, 115, 25);
  PL_File->SetFontColor(MaroonCaption());
  PL_File->SetCaption(ToQString("Сеанс 000-000"_cp));
  PL_Time = new BevelPanel(kEdgeSunkenInner, bar);
  PL_Time->setGeometry(125, 5, 115, 25);
  PL_Time->SetFontColor(GreenCaption());
  PL_Time->SetCaption(ToQString("Время 00:00:00"_cp));
  // Both answer panels and the edit field lie on the same spot of the bar. All three start hidden,
  // and ShowAnswer then shows what the task calls for.
  BuildAnswerPanel(RB_Answ, RB_Ans, true);
  BuildAnswerPanel(CB_Answ, CB_Ans, false);
  ET_Answ = new NoAutoSelectEdit(bar);
  ET_Answ->setObjectName("ET_Answ");
  ET_Answ->setGeometry(246, 8, 220, 19);
  ET_Answ->hide();
  // The filter reads type_bits at each key, so it follows the task on screen without being
  // installed again.
  InstallKeyFilter(
      ET_Answ, [this](unsigned char c) { return AnswerKeyAdmitted(leader_.State().type_bits, c); },
      LetterCase::kAsTyped, ControlKeys::kFiltered);
  // textEdited reports the user's edits and not setText, so filling the field in ShowAnswer is not
  // taken for a new answer.
  GuardedConnect(ET_Answ, &QLineEdit::textEdited, this,
                 [this](const QString& text) { leader_.AnswerTextEdited(FromQString(text)); });
  PL_Will = new QWidget(bar);
  PL_Will->setObjectName("PL_Will");
  PL_Will->setGeometry(472, 5, 156, 25);
  PL_Will->setFocusPolicy(Qt::StrongFocus);
  BN_Move = new TQorBtn(ToQString("Далее"_cp), PL_Will);
  BN_Move->setGeometry(0, 0, 75, 25);
  BN_Move->SetFontColor(GreenCaption());
  BN_Move->setDefault(true);
  BN_Exit = new TQorBtn(ToQString("Выход"_cp), PL_Will);
  BN_Exit->setGeometry(80, 0, 76, 25);
  BN_Exit->SetFontColor(MaroonCaption());
  BN_Exit->SetCancel(true);
  GuardedConnect(BN_Move, &QPushButton::clicked, this, [this] { leader_.BN_MoveClick(); });
  GuardedConnect(BN_Exit, &QPushButton::clicked, this, [this] { leader_.BN_ExitClick(); });
}

// The panel and the buttons are references to the window's own members. The click handler keeps
// using the array after this method returns, so a local array must not be passed.
void TFM_Leader::BuildAnswerPanel(BevelPanel*& panel, std::array<TBinBtn*, kAnswerButtons>& buttons,
                                  bool radio) {
  panel = new BevelPanel(kEdgeSunkenOuter | kEdgeRaisedInner, findChild<QWidget*>("PL_Test"));
  panel->setObjectName(radio ? "RB_Answ" : "CB_Answ");
  panel->setGeometry(246, 5, 220, 25);
  // Tab stops at the panel, not at its single buttons. FilterEvent then passes the focus on to the
  // button remembered for that panel.
  panel->setFocusPolicy(Qt::TabFocus);
  QPalette colours = panel->palette();
  colours.setColor(QPalette::WindowText, kNavy);
  panel->setPalette(colours);
  for (int k = 0; k < kAnswerButtons; ++k) {
    auto* button = new TBinBtn(panel);
    button->setObjectName(QString(radio ? "RB_Ans%1" : "CB_Ans%1").arg(k + 1));
    button->SetCaption(QString::number(k + 1));
    button->SetChained(radio);
    button->SetFontColor(kNavy);
    button->SetTabStop(false);
    // The buttons stand 42 pixels apart, so the third one starts at 11 + 42 * 2 = 95. ApplyPanel
    // may move them later for a task.
    button->setGeometry(11 + 42 * k, kAnswerButtonTop, kAnswerButtonWidth, 17);
    // The state of the whole row is collected and not just that of the clicked button, so leader_
    // gets a complete picture even if the click changed others.
    GuardedConnect(button, &TBinBtn::clicked, this, [this, radio, &buttons] {
      std::array<bool, kAnswerButtons> checked{};
      for (int i = 0; i < kAnswerButtons; ++i) checked[i] = buttons[i]->Checked();
      leader_.AnswerClicked(radio, checked);
    });
    buttons[k] = button;
  }
  panel->hide();
}

void TFM_Leader::BuildTaskArea() {
  SX_Task = new QScrollArea(this);
  SX_Task->setObjectName("SX_Task");
  SX_Task->setGeometry(0, kTopBar, kClientWidth, kClientHeight - kTopBar - kJumpBar);
  SX_Task->setFrameShape(QFrame::NoFrame);
  SX_Task->setBackgroundRole(QPalette::Base);
  // The area takes no focus, so scrolling by keyboard goes through the Alt commands and Scroll.
  SX_Task->setFocusPolicy(Qt::NoFocus);
  IM_Task = new TaskImage(SX_Task);
  SX_Task->setWidget(IM_Task);
  // The picture widget keeps its own size; otherwise the scroll area would stretch it to the
  // viewport.
  SX_Task->setWidgetResizable(false);
}

void TFM_Leader::BuildJumpBar() {
  PL_Jump = new QWidget(this);
  PL_Jump->setObjectName("PL_Jump");
  PL_Jump->setGeometry(0, kClientHeight - kJumpBar, kClientWidth, kJumpBar);
  PB_Mini = PageButton(PL_Jump, 0);
  PB_Less = PageButton(PL_Jump, 26);
  PB_More = PageButton(PL_Jump, 580);
  PB_Maxi = PageButton(PL_Jump, 606);
  GuardedConnect(PB_Mini, &TPicBtn::clicked, this, [this] { leader_.PB_MiniClick(); });
  GuardedConnect(PB_Less, &TPicBtn::clicked, this, [this] { leader_.PB_LessClick(); });
  GuardedConnect(PB_More, &TPicBtn::clicked, this, [this] { leader_.PB_MoreClick(); });
  GuardedConnect(PB_Maxi, &TPicBtn::clicked, this, [this] { leader_.PB_MaxiClick(); });
  for (int i = 1; i <= kJumpButtons; ++i) {
    auto* button = new TTxtBtn(PL_Jump);
    button->setObjectName(QString("TB_%1").arg(i, 2, 10, QChar('0')));
    // The first button starts at 56 and the twentieth at 56 + 26 * 19 = 550, so the row ends at
    // 576, just before the forward buttons at 580.
    button->setGeometry(56 + 26 * (i - 1), 2, 26, 15);
    // The number from 1 to 20 is the place on the bar, not the task: leader_ adds the page, so
    // button 3 on page 20 asks for position 23.
    GuardedConnect(button, &TTxtBtn::clicked, this, [this, i] { leader_.TB_JumpClick(i); });
    TB[i - 1] = button;
  }
}

void TFM_Leader::ShowSessionName(const std::string& text) {
  PL_File->SetCaption(ToQString(text));
}
void TFM_Leader::ShowClock(const std::string& text) {
  PL_Time->SetCaption(ToQString(text));
}
void TFM_Leader::ShowCaption(const std::string& text) {
  setWindowTitle(ToQString(text));
}
void TFM_Leader::EnableMove(bool enabled) {
  BN_Move->setEnabled(enabled);
}
void TFM_Leader::FocusButtons() {
  PL_Will->setFocus();
}

void TFM_Leader::ShowJumpPanel(bool shown) {
  // The visibility is set before LayOut, which reads it to give the task area the strip of a
  // hidden bar or to take it back.
  PL_Jump->setVisible(shown);
  LayOut();
}

void TFM_Leader::LayOut() {
  // Resizing in the constructor can lead here before the widgets are made.
  if (!SX_Task || !PL_Jump) return;  // still being built
  // isHidden tells what was asked of the panel itself. isVisible would also be false while the
  // whole window is not yet shown, and the bar would then get no room.
  const bool jump = !PL_Jump->isHidden();
  findChild<QWidget*>("PL_Test")->setGeometry(0, 0, width(), kTopBar);
  PL_Jump->setGeometry(0, height() - kJumpBar, width(), kJumpBar);
  // At the smallest size the area is 397 - 36 - 17 = 344 pixels high, or 361 without the jump bar.
  SX_Task->setGeometry(0, kTopBar, width(), height() - kTopBar - (jump ? kJumpBar : 0));
}

void TFM_Leader::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  RunGuarded([this] { LayOut(); });
}

void TFM_Leader::ShowJumpBar(const JumpBarLook& look) {
  SetPageButton(PB_Mini, 10, look.first);
  SetPageButton(PB_Less, 20, look.previous);
  SetPageButton(PB_More, 30, look.next);
  SetPageButton(PB_Maxi, 40, look.last);
  for (int i = 0; i < kJumpButtons; ++i) {
    const JumpButtonLook& shown = look.buttons[i];
    TTxtBtn* button = TB[i];
    button->setVisible(shown.shown);
    button->setEnabled(shown.shown);
    button->SetImage(shown.filled ? 1 : 0);
    QPalette colours = button->palette();
    // The colours are a copy of the button's own palette, and ColourOf reads its highlight from
    // that copy. Only the text colour changes, so the highlight stays the same however often this
    // runs.
    colours.setColor(QPalette::ButtonText, ColourOf(shown.colour, colours));
    button->setPalette(colours);
    button->SetCaption(ToQString(shown.caption));
  }
}

void TFM_Leader::ApplyPanel(bool radio, const AnswerPanel& panel) {
  auto& buttons = radio ? RB_Ans : CB_Ans;
  // Every button is set, also those that stay invisible, so no check mark or place from the
  // previous task is left behind.
  for (int k = 0; k < kAnswerButtons; ++k) {
    const AnswerButton& look = panel.buttons[k];
    buttons[k]->setVisible(look.visible);
    buttons[k]->move(look.left, kAnswerButtonTop);
    buttons[k]->SetChecked(look.checked);
  }
}

void TFM_Leader::ShowAnswer(const AnswerSetup& setup) {
  // The buttons are set up and the panels shown before the focus moves, as Qt does not give the
  // focus to a widget at once while it is invisible.
  ApplyPanel(true, setup.radio);
  ApplyPanel(false, setup.check);
  RB_Answ->setVisible(setup.radio_shown);
  CB_Answ->setVisible(setup.check_shown);
  // Without this flag the text already in the field stays.
  if (setup.set_edit_text) ET_Answ->setText(ToQString(setup.edit_text));
  ET_Answ->setVisible(setup.edit_shown);
  switch (setup.focus) {
    case AnswerFocus::kRadioButton:
      // Button numbers count from 1 and the array from 0. For a button focus, setup must therefore
      // carry a number of at least 1, which is not tested here.
      RB_Ans[setup.focus_button - 1]->setFocus();
      break;
    case AnswerFocus::kCheckButton:
      CB_Ans[setup.focus_button - 1]->setFocus();
      break;
    case AnswerFocus::kEdit:
      ET_Answ->setFocus();
      break;
    default:
      break;
  }
}

void TFM_Leader::ShowAnswerPanel(bool radio, const AnswerPanel& panel, int focus_button) {
  ApplyPanel(radio, panel);
  // A number below 1 leaves the focus where it is.
  if (focus_button >= 1) (radio ? RB_Ans : CB_Ans)[focus_button - 1]->setFocus();
}

void TFM_Leader::ClearPicture() {
  IM_Task->Clear();
  SX_Task->horizontalScrollBar()->setValue(0);
  SX_Task->verticalScrollBar()->setValue(0);
}

void TFM_Leader::ShowPicture(const RgbaImage& image) {
  IM_Task->SetPicture(image);
}

// The scroll bars keep values within their range, so comparing before and after tells whether
// anything moved. With a maximum of 500, a page of 344 and a value of 400, a page down asks for
// 744 and lands on 500. The next one changes nothing, returns false and makes FormKeyDown beep.
bool TFM_Leader::Scroll(ScrollStep step) {
  QScrollBar* vertical = SX_Task->verticalScrollBar();
  QScrollBar* horizontal = SX_Task->horizontalScrollBar();
  const int h = vertical->value(), w = horizontal->value();
  const QSize page = SX_Task->viewport()->size();
  switch (step) {
    case ScrollStep::kPageUp:
      vertical->setValue(h - page.height());
      break;
    case ScrollStep::kPageDown:
      vertical->setValue(h + page.height());
      break;
    case ScrollStep::kPageLeft:
      horizontal->setValue(w - page.width());
      break;
    case ScrollStep::kPageRight:
      horizontal->setValue(w + page.width());
      break;
    case ScrollStep::kLineUp:
      vertical->setValue(h - vertical->singleStep());
      break;
    case ScrollStep::kLineDown:
      vertical->setValue(h + vertical->singleStep());
      break;
    case ScrollStep::kLineLeft:
      horizontal->setValue(w - horizontal->singleStep());
      break;
    case ScrollStep::kLineRight:
      horizontal->setValue(w + horizontal->singleStep());
      break;
  }
  return vertical->value() != h || horizontal->value() != w;
}

void TFM_Leader::CloseWindow() {
  // The timer stops first, so no further tick reaches leader_. closing_ is set before done,
  // because the key and focus handling test it during the events that closing sets off.
  Timer->stop();
  closing_ = true;
  done(QDialog::Rejected);
}

bool TFM_Leader::IsActive() {
  return isActiveWindow();
}

WindowRect TFM_Leader::Geometry() {
  // This is the client area without the frame, the same measure that setGeometry takes, so filling
  // and restoring do not shift the window by the frame's width.
  const QRect r = geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

WindowRect TFM_Leader::ScreenRect() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Without any screen the window's smallest size stands in, so callers always get a usable
  // rectangle.
  const QRect r = screen ? screen->geometry() : QRect(0, 0, kClientWidth, kClientHeight);
  return {r.left(), r.top(), r.width(), r.height()};
}

bool TFM_Leader::PlaceWindow(const WindowRect& rect) {
  // FillToggle changes the flag only after this call, so a false flag here means that the window
  // is about to be filled.
  const bool filling = !leader_.State().fill;
  if (filling) {
    // Equal minimum and maximum sizes keep the user from resizing a filled window.
    setFixedSize(rect.width, rect.height);
  } else {
    // The fixed size must be lifted before setGeometry, or the smaller saved size would be held
    // back to the full one.
    setMinimumSize(kClientWidth, kClientHeight);
    if (const QScreen* screen = this->screen()) setMaximumSize(screen->size());
  }
  setGeometry(rect.left, rect.top, rect.width, rect.height);
  return true;
}

void TFM_Leader::BringToTop() {
  raise();
}

// QDialog also brings the title bar's close button here, so both ways of leaving are held back
// until CloseWindow has run.
void TFM_Leader::reject() {
  // Escape presses "Выход"; the window closes only when the test ends.
  if (closing_) QDialog::reject();
}

void TFM_Leader::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  RunGuarded([this, event] {
    // Alt may be released in another window, so losing activation ends a jump number being typed.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) leader_.FormDeactivate();
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
      // Maximising means the fill toggle.
      setWindowState(windowState() & ~Qt::WindowMaximized);
      // Put off until this event is finished, since the toggle changes the geometry while the
      // window state is still changing. The delayed call runs outside the guard above and needs
      // its own; with this as context, it is dropped if the window is gone.
      QTimer::singleShot(0, this, [this] { RunGuarded([this] { leader_.FillToggle(); }); });
    }
  });
}

void TFM_Leader::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  RunGuarded([this] {
    if (leader_.CanSizeOrMove()) return;
    // Filled: the window manager may not move it away.
    const WindowRect screen = ScreenRect();
    // A window already at the screen's corner schedules nothing, so the move made by KeepFilled
    // does not set off another one. The correction is delayed so that it does not run inside the
    // move event.
    if (geometry().topLeft() != QPoint(screen.left, screen.top))
      QTimer::singleShot(0, this, [this] { RunGuarded([this] { KeepFilled(); }); });
  });
}

void TFM_Leader::KeepFilled() {
  const WindowRect r = ScreenRect();
  // Asked again, because the fill may have been switched off between the move and this delayed
  // call.
  if (!leader_.CanSizeOrMove()) setGeometry(r.left, r.top, r.width, r.height);
}

// Finds which answer button an object is. The index counts from 1, as leader_ expects, and on
// false both outputs keep their old values.
bool TFM_Leader::AnswerButtonOf(QObject* object, bool& radio, int& index) const {
  for (int k = 0; k < kAnswerButtons; ++k) {
    if (object == RB_Ans[k] || object == CB_Ans[k]) {
      radio = object == RB_Ans[k];
      index = k + 1;
      return true;
    }
  }
  return false;
}

bool TFM_Leader::FilterKey(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sits on the whole application, so keys of message boxes and other windows arrive
  // too and must pass untouched.
  if (!widget || widget->window() != this || closing_) return false;
  // A key the focused control leaves travels up to its parents: act once.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
  if (widget != target) return false;
  // The cast holds because FilterEvent passes on only key presses and releases.
  const auto& key = *static_cast<QKeyEvent*>(event);
  const KeyStroke stroke = StrokeOf(key);
  // A used-up release is kept from the controls like its press. Nothing below concerns releases,
  // as characters are taken on the press.
  if (event->type() == QEvent::KeyRelease) return leader_.FormKeyUp(stroke);
  // Commands come first. A key that leader_ uses goes no further, so an Alt command does not also
  // reach the control that has the focus.
  if (leader_.FormKeyDown(stroke)) return true;
  // The answer field's own key filter decides on its characters.
  unsigned char character = 0;
  if (watched == ET_Answ || stroke.alt_only || !TypedCharOf(key, character)) return false;
  bool radio = false;
  int index = 0;
  // The character goes on: a letter may still press a button of the window.
  if (AnswerButtonOf(watched, radio, index)) leader_.AnswerButtonKey(radio, character);
  return false;
}

// An error in a key or focus handler leaves the event consumed.
bool TFM_Leader::eventFilter(QObject* watched, QEvent* event) {
  return RunGuarded(true, [&] { return FilterEvent(watched, event); });
}

bool TFM_Leader::FilterEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return FilterKey(watched, event);
    case QEvent::FocusIn: {
      bool radio = false;
      int index = 0;
      // leader_ is told of every focus change to an answer button, by mouse, keyboard or code,
      // which lets it know the current one.
      if (AnswerButtonOf(watched, radio, index)) leader_.AnswerButtonFocused(radio, index);
      // A panel does not keep the focus but hands it to its remembered button, whose number counts
      // from 1. That raises a second FocusIn, for the button, which the line above reports. While
      // closing, the focus is left alone.
      if ((watched == RB_Answ || watched == CB_Answ) && !closing_) {
        const bool is_radio = watched == RB_Answ;
        (is_radio ? RB_Ans : CB_Ans)[leader_.RememberedButton(is_radio) - 1]->setFocus();
      }
      return false;
    }
    default:
      return false;
  }
}

void ShowTestWindow() {
  // Master must point to a live object here, and it has to outlast the window, which is built on
  // it.
  TFM_Leader window(*Master);
  // Open may already have ended the test inside the constructor. A close that came before exec
  // would not stop the loop started afterwards, so the window is then not run at all.
  if (!window.Ended()) window.exec();
}

}  // namespace kvizor
