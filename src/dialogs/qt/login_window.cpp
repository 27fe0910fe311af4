/*
 * Builds the session login window in code, at fixed pixel positions, and serves as the view that
 * its logic object works through. The constructor creates the panels first, then names the
 * controls, chains them for Tab, and only then starts the logic. Button clicks go to logic_, which
 * reads and changes the controls through the LoginView overrides; those turn LoginField and
 * LoginControl values into widgets with Field and Control. Text crosses between QString and
 * std::string at this boundary, so the view's interface carries no Qt types.
 */
#include "dialogs/qt/login_window.h"

#include <utility>

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "controls/qt/key_filter.h"
#include "controls/qt/qor_btn.h"
#include "dialogs/qt/dialog_parts.h"
#include "dialogs/validators.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"
#include "shell/master.h"
#include "shell/qt/fonts.h"
#include "shell/qt/window_guard.h"

namespace kvizor {
namespace {

// Sets three palette roles because widgets draw their text with different ones: a label with
// WindowText, a line edit with Text, a combo box typically with ButtonText.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

QLabel* StaticLabel(QWidget* parent, const QString& text, QRect place) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(place);
  return label;
}

QLineEdit* Edit(QWidget* parent, QRect place, int max_length) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(place);
  edit->setMaxLength(max_length);
  // The edit would otherwise inherit the navy text that BuildInform gives its panel.
  SetTextColour(edit, Qt::black);
  InstallKeyFilter(edit, [](unsigned char c) { return IsDecimalDigit(c) || IsLatinLetter(c); });
  return edit;
}

QFrame* Panel(QWidget* parent, QRect place) {
  auto* panel = new QFrame(parent);
  panel->setGeometry(place);
  return panel;
}

}  // namespace

// logic_ receives this window as its view before any control exists, so nothing may be called
// through the view until both Build methods have run.
TFM_Choice::TFM_Choice(TMaster& master, LoginPlaces places, QWidget* parent)
    : QDialog(parent), logic_(master, *this, std::move(places)) {
  setWindowTitle(QStringLiteral("Сеанс"));
  setFont(DialogFontBold());
  // The size closes the layout with 9-pixel margins: PL_Inform ends at 9 + 292 = 301 across, and
  // the button row at 149 + 25 = 174 down.
  setFixedSize(310, 183);
  BuildInform();
  BuildButtons();
  setObjectName(QStringLiteral("TFM_Choice"));
  // The table copies the control pointers, so it has to follow the Build calls that set them.
  const std::pair<QWidget*, const char*> names[] = {
      {PL_Inform, "PL_Inform"}, {ST_Test, "ST_Test"},     {CB_Test, "CB_Test"},
      {ST_Pass, "ST_Pass"},     {ET_Pass, "ET_Pass"},     {ST_Host, "ST_Host"},
      {ET_Host, "ET_Host"},     {ST_User, "ST_User"},     {ET_User, "ET_User"},
      {PL_Footer, "PL_Footer"}, {BN_Report, "BN_Report"}, {PL_Action, "PL_Action"},
      {BN_Accept, "BN_Accept"}, {BN_Cancel, "BN_Cancel"}};
  for (const auto& [control, name] : names) control->setObjectName(QLatin1String(name));
  // Each call places its second widget right after the first, so the pairs must run in chain
  // order.
  setTabOrder(CB_Test, ET_Pass);
  setTabOrder(ET_Pass, ET_Host);
  setTabOrder(ET_Host, ET_User);
  setTabOrder(ET_User, BN_Report);
  setTabOrder(BN_Report, BN_Accept);
  setTabOrder(BN_Accept, BN_Cancel);
  ApplyWindowGuard(this);
  // Centres on the whole screen, not the area left free by task bars: at 1920 by 1080 the centres
  // are (959, 539) and (154, 91), so the window moves to (805, 448).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());

  CB_Test->setFocus();
  logic_.Create();
}

TFM_Choice::~TFM_Choice() = default;

void TFM_Choice::BuildInform() {
  PL_Inform = Panel(this, {9, 9, 292, 130});
  PL_Inform->setFrameStyle(QFrame::Box | QFrame::Sunken);
  SetTextColour(PL_Inform, QColor(0x00, 0x00, 0x80));

  ST_Test = StaticLabel(PL_Inform, QStringLiteral("Тест"), {27, 15, 32, 13});
  CB_Test = new QComboBox(PL_Inform);
  CB_Test->setGeometry(65, 12, 215, 19);
  WheelStepsOnlyWhenFocused(CB_Test);
  SetTextColour(CB_Test, Qt::black);

  ST_Pass = StaticLabel(PL_Inform, QStringLiteral("Пароль"), {11, 44, 48, 13});
  ET_Pass = Edit(PL_Inform, {65, 41, 216, 19}, 20);
  ET_Pass->setEchoMode(QLineEdit::Password);
  // 35 is the character code of '#', shown in place of each typed character.
  ET_Pass->setStyleSheet(QStringLiteral("lineedit-password-character: 35"));

  ST_Host = StaticLabel(PL_Inform, QStringLiteral("Пункт тестирования (от 001 до 999)"),
                        {11, 73, 218, 13});
  ET_Host = Edit(PL_Inform, {235, 70, 45, 19}, 3);
  ST_User =
      StaticLabel(PL_Inform, QStringLiteral("Номер участника (от 001 до 999)"), {29, 102, 200, 13});
  ET_User = Edit(PL_Inform, {235, 99, 45, 19}, 3);
}

void TFM_Choice::BuildButtons() {
  PL_Footer = Panel(this, {9, 149, 75, 25});
  BN_Report = new TQorBtn(QStringLiteral("Отчёт"), PL_Footer);
  BN_Report->setGeometry(0, 0, 75, 25);
  BN_Report->SetFontColor(Qt::black);
  GuardedConnect(BN_Report, &QPushButton::clicked, this, [this] { logic_.ReportClick(); });

  PL_Action = Panel(this, {141, 149, 160, 25});
  BN_Accept = new TQorBtn(QStringLiteral("Далее"), PL_Action);
  BN_Accept->setGeometry(0, 0, 75, 25);
  BN_Accept->SetFontColor(GreenCaption());
  BN_Accept->setDefault(true);
  GuardedConnect(BN_Accept, &QPushButton::clicked, this, [this] { logic_.AcceptClick(); });

  BN_Cancel = new TQorBtn(QStringLiteral("Выход"), PL_Action);
  BN_Cancel->setGeometry(85, 0, 75, 25);
  BN_Cancel->SetFontColor(MaroonCaption());
  BN_Cancel->SetCancel(true);
  GuardedConnect(BN_Cancel, &QPushButton::clicked, this, [this] { logic_.CancelClick(); });
}

QLineEdit* TFM_Choice::Field(LoginField field) const {
  switch (field) {
    case LoginField::kPass:
      return ET_Pass;
    case LoginField::kHost:
      return ET_Host;
    case LoginField::kUser:
      return ET_User;
  }
  return ET_Pass;
}

QWidget* TFM_Choice::Control(LoginControl control) const {
  switch (control) {
    case LoginControl::kTest:
      return CB_Test;
    case LoginControl::kPass:
      return ET_Pass;
    case LoginControl::kHost:
      return ET_Host;
    case LoginControl::kUser:
      return ET_User;
    case LoginControl::kReport:
      return BN_Report;
    case LoginControl::kAccept:
      return BN_Accept;
    case LoginControl::kCancel:
      return BN_Cancel;
  }
  return CB_Test;
}

// Adding to the list must not select anything by itself.
void TFM_Choice::AddTest(const std::string& name) {
  // Qt makes the first item added to an empty combo box current, turning index -1 into 0; putting
  // the saved index back undoes that.
  const int selected = CB_Test->currentIndex();
  CB_Test->addItem(ToQString(name));
  CB_Test->setCurrentIndex(selected);
}
int TFM_Choice::SelectedTest() const {
  return CB_Test->currentIndex();
}
void TFM_Choice::SelectTest(int index) {
  CB_Test->setCurrentIndex(index);
}
std::string TFM_Choice::Text(LoginField field) const {
  return FromQString(Field(field)->text());
}
void TFM_Choice::SetText(LoginField field, const std::string& text) {
  Field(field)->setText(ToQString(text));
}
void TFM_Choice::Focus(LoginControl control) {
  Control(control)->setFocus();
}
void TFM_Choice::SelectAll(LoginField field) {
  Field(field)->selectAll();
}

// Override cursors form a stack, so each call with true needs one later call with false, or the
// wait cursor stays.
void TFM_Choice::SetWaitCursor(bool wait) {
  if (wait)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

void TFM_Choice::EmptyClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  clipboard->clear(QClipboard::Clipboard);
  // X11's primary selection pastes with the middle button.
  if (clipboard->supportsSelection()) clipboard->clear(QClipboard::Selection);
}

// done ends the exec loop in ShowLoginWindow, which ignores the result code.
void TFM_Choice::Close(bool accepted) {
  done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void ShowLoginWindow() {
  TFM_Choice window(*Master, StationPlaces());
  window.exec();
}

}  // namespace kvizor
