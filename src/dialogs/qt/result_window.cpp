/*
 * Lays out the result window at fixed positions and displays what its logic supplies. The
 * constructor builds a header with two read-only fields, a panel with four one-line memos, and a
 * footer beside the exit button, then starts the logic, which writes to them through the
 * ResultView overrides. The memos hold the result lines in one fixed order shared by memos_ and
 * ShowLines. Both the exit button and Escape inside a memo lead to BN_ExitClick, and Close ends
 * the modal loop.
 */
#include "dialogs/qt/result_window.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "controls/qt/paint_helpers.h"
#include "controls/qt/qor_btn.h"
#include "dialogs/qt/dialog_parts.h"
#include "platform/cp1251.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"
#include "shell/master.h"
#include "shell/qt/fonts.h"

namespace kvizor {
namespace {

// The memos' face: the scalable successor of the dialog face when it is
// installed with Cyrillic glyphs, else the dialog face (equal-width digits
// either way, which the tab alignment relies on).
QFont MemoFont() {
  const QString preferred = "Microsoft Sans Serif";
  const bool installed =
      QFontDatabase::families(QFontDatabase::Cyrillic).contains(preferred, Qt::CaseInsensitive);
  return DesignFont(installed ? preferred : QString("MS Sans Serif"), 11, true);
}

QLineEdit* AddReadOnlyField(QWidget* parent, const QString& name, const Rect& place) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  // Keeps the field out of the Tab chain while a click can still focus it, for example to copy the
  // text.
  edit->setFocusPolicy(Qt::ClickFocus);
  Place(edit, place);
  return edit;
}

}  // namespace

ResultWindow::ResultWindow(const TMaster& master, QWidget* parent)
    : QDialog(parent), logic_(master, *this) {
  setWindowTitle(ToQString("Результат"_cp));

  auto* header = new DialogPanel(InformEdges(), {9, 9, 421, 72}, this);
  header->setObjectName("PL_Header");
  AddLabel(header, "ST_Predmet", "Код предмета"_cp, {11, 15, 87, 13});
  subject_ = AddReadOnlyField(header, "ET_Predmet", {104, 12, 44, 19});
  AddLabel(header, "ST_Comment", "Комментарий"_cp, {11, 44, 85, 13});
  comment_ = AddReadOnlyField(header, "ET_Comment", {104, 41, 305, 19});

  // The blocks stack with 10-pixel gaps: the header ends at 9 + 72 = 81, this panel runs from 91
  // to 233, and the footer starts at 243.
  inform_ = new DialogPanel(InformEdges(), {9, 91, 421, 142}, this);
  inform_->setObjectName("PL_Inform");
  inform_->SetTextColor(GreenText());
  AddLabel(inform_, "ST_Clip", "Кол-во представленных заданий"_cp, {11, 15, 199, 13});
  AddLabel(inform_, "ST_Time", "Кол-во использованных минут"_cp, {23, 44, 186, 13});
  AddSeparator(inform_, "BL_1", {12, 70, 397, 2});
  AddLabel(inform_, "ST_Mark", "Количество правильных ответов"_cp, {11, 85, 199, 13});
  AddLabel(inform_, "ST_Ball", "Количество набранных баллов"_cp, {23, 114, 187, 13});
  // The slots follow the order of texts in ShowLines: clip, time, mark, ball.
  memos_[0] = AddMemo(inform_, "MO_Clip", 12);
  memos_[1] = AddMemo(inform_, "MO_Time", 41);
  memos_[2] = AddMemo(inform_, "MO_Mark", 82);
  memos_[3] = AddMemo(inform_, "MO_Ball", 111);

  footer_ = new DialogPanel(kEdgeSunkenInner, {9, 243, 107, 25}, this);
  footer_->setObjectName("PL_Footer");
  footer_->SetCaption(ToQString("Сеанс 000-000"_cp));
  auto* action = new DialogPanel(0, {355, 243, 75, 25}, this);
  action->setObjectName("PL_Action");
  auto* exit = new TQorBtn(ToQString("Выход"_cp), action);
  exit->setObjectName("BN_Exit");
  exit->setGeometry(0, 0, 75, 25);
  exit->SetFontColor(MaroonCaption());
  exit->setDefault(true);
  exit->SetCancel(true);
  GuardedConnect(exit, &TQorBtn::clicked, this, &ResultWindow::BN_ExitClick);

  // The client size leaves 9-pixel margins: 9 + 421 + 9 = 439 across and 243 + 25 + 9 = 277 down.
  SetUpDialog(this, "TFM_Resume", 439, 277);
  exit->setFocus();
  logic_.Create();
}

QPlainTextEdit* ResultWindow::AddMemo(QWidget* inform, const char* name, int top) {
  auto* memo = new QPlainTextEdit(inform);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFont(MemoFont());
  // Qt's default margin of 4 would take too much of the memo's 19 pixels of height.
  memo->document()->setDocumentMargin(1);
  // One tab stop of 4 dialog units: the width of an average character.
  memo->setTabStopDistance(QFontMetricsF(memo->font()).averageCharWidth());
  // Key presses reach eventFilter before the memo itself gets them.
  memo->installEventFilter(this);
  Place(memo, {216, top, 193, 19});
  return memo;
}

bool ResultWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Only a bare Escape counts; with Shift or Ctrl held it goes on to the memo.
    if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
      RunGuarded([this] { BN_ExitClick(); });
      // Reports the key as handled, so the memo and the dialog do not act on it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ResultWindow::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

// One memo with a tab stop of zero or less makes the answer false for the whole window.
bool ResultWindow::TabAlignment() const {
  for (const QPlainTextEdit* memo : memos_) {
    if (memo->tabStopDistance() <= 0) return false;
  }
  return true;
}

void ResultWindow::SetCaption(const std::string& caption) {
  setWindowTitle(ToQString(caption));
}

void ResultWindow::ShowHeader(const std::string& subject, const std::string& comment) {
  subject_->setText(ToQString(subject));
  comment_->setText(ToQString(comment));
  // Shows a long comment from its start, as setText leaves the cursor at the end.
  comment_->setCursorPosition(0);
}

void ResultWindow::SetInformMaroon(bool maroon) {
  inform_->SetTextColor(maroon ? MaroonCaption() : GreenText());
}

void ResultWindow::ShowLines(const ResultLines& lines) {
  const std::string* texts[] = {&lines.clip, &lines.time, &lines.mark, &lines.ball};
  for (int i = 0; i < 4; ++i) memos_[i]->setPlainText(ToQString(*texts[i]));
}

void ResultWindow::ShowFooter(const std::string& text) {
  footer_->SetCaption(ToQString(text));
}

void ResultWindow::Close() {
  done(Rejected);
}

void ShowResultWindow() {
  ResultWindow window(*Master);
  window.exec();
}

}  // namespace kvizor
