/*
 * Plays a whole session from a zero-interval timer: Poll() takes the active modal window, and
 * Act() hands it to the method for its type. That method does one small action and returns, so a
 * long window such as the test is worked through over many polls. What to do comes from the plan,
 * while the current task is read from Master's store, so Master must exist while registration and
 * test windows are handled. Answers and entries are recorded as they are typed, for a caller to
 * compare with the saved protocol afterwards.
 */
#include "examinee.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "controls/qt/bin_btn.h"
#include "controls/qt/qor_btn.h"
#include "controls/qt/txt_btn.h"
#include "dialogs/qt/login_window.h"
#include "dialogs/qt/questionnaire_window.h"
#include "dialogs/qt/registration_window.h"
#include "dialogs/qt/result_window.h"
#include "dialogs/questionnaire_form.h"
#include "dialogs/registration_form.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "testwindow/qt/leader_window.h"

namespace kvizor::e2e {

namespace {

// A script that loops on a window that never lets it go would hang the
// test; stop loudly instead.
constexpr int kMostActions = 2000;

// Aborts the process because it is called from a timer callback inside a modal loop, where a plain
// return would leave the window open and the loop running. The flush comes first since abort()
// need not write out buffered text.
[[noreturn]] void GiveUp(const char* why) {
  std::fprintf(stderr, "examinee gives up: %s\n", why);
  std::fflush(stderr);
  std::abort();
}

// Accepts null so that callers can pass a findChild() result straight in; a missing button then
// ends the run with a message.
void Click(QWidget* widget) {
  if (widget == nullptr) GiveUp("no control to click");
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Replaces the old text instead of adding to it: selecting everything and pressing Backspace
// empties the field through key events, so a second login attempt starts clean.
void Type(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  // keyClicks() passes only Latin-1; Cyrillic letters go as key text.
  for (const QChar c : text) {
    // Qt numbers ASCII keys by their capital letter, so "a" (0x61) is sent as key 0x41; the case
    // that lands in the field comes from the text argument.
    const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, field, key, QString(c), Qt::NoModifier);
  }
}

// Info/Clip names the clip being worked on, and the value comes from that clip's section. The
// store keeps CP1251, hence the conversion; a missing key gives empty text.
std::string ClipText(const std::string& key) {
  TManual& store = Master->Manual;
  const int clip = store.ReadInteger("Info", "Clip", 0);
  return Utf8FromCp1251(store.ReadString(ClipSection(clip), key, ""));
}

int ClipInt(const std::string& key) {
  TManual& store = Master->Manual;
  return store.ReadInteger(ClipSection(store.ReadInteger("Info", "Clip", 0)), key, 0);
}

// The lowest of the three bits decides: type 1 gives 2, type 2 gives 3, type 4 gives 4 and type 0
// gives 5. Type 3 also gives 2, as bit 1 is tested first.
int ButtonCount(int type) {
  if (type & 1) return 2;
  if (type & 2) return 3;
  if (type & 4) return 4;
  return 5;
}

// The first alternative of an answer key: "=" ends it, "==" stands for "=".
std::string RightResponse(const std::string& answer) {
  std::string first;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] != '=') {
      first += answer[i];
    } else if (i + 1 < answer.size() && answer[i + 1] == '=') {
      // The increment steps over the second sign of the pair. "a==b=c" thus yields "a=b": the pair
      // adds one sign and the later single one ends the loop.
      first += answer[i++];
    } else {
      break;
    }
  }
  return first;
}

// Needs a non-empty right answer, since the text case repeats its last character. For sort 0 the
// next button is taken, wrapping round: with two buttons "1" becomes "2", and "2" becomes 2 % 2 +
// 1 = "1".
std::string WrongResponse(int sort, int type, const std::string& right) {
  if (sort == 0) return std::to_string(std::atoi(right.c_str()) % ButtonCount(type) + 1);
  if (sort == 1) return right == "12" ? "1" : "12";
  // Text: the last character once more stays within the admitted characters.
  QString text = QString::fromStdString(right);
  return (text + text.back()).toStdString();
}

// A value each registration check accepts, as typed.
QString ValueFor(const FieldRule& rule) {
  // Numbers are taken one above the lower bound when the range has room: 1 to 5 gives 2, while 3
  // to 3 stays 3. A choice yields empty text because Register() sets lists by index.
  switch (rule.check) {
    case FieldCheck::kOptionalNumber:
    case FieldCheck::kRequiredNumber:
    case FieldCheck::kNumberText:
      return QString::number(rule.lo + (rule.hi > rule.lo ? 1 : 0));
    case FieldCheck::kSchoolClass:
      return QStringLiteral("9");
    case FieldCheck::kFullName:
      return QStringLiteral("Иванов Иван Иванович");
    case FieldCheck::kDocSeries:
      return QStringLiteral("4509");
    case FieldCheck::kDivision:
      return QStringLiteral("Отдел 7");
    case FieldCheck::kChoice:
      break;
  }
  return {};
}

// Turns a list index into the number expected in the protocol. Index 9 becomes 10, 0 or 9 under
// the three rules, in the order of the cases.
int StoredChoice(const FieldRule& rule, int index) {
  switch (rule.list_value) {
    case ListValue::kIndexPlusOne:
      return index + 1;
    case ListValue::kIndexPlusOneMod10:
      return (index + 1) % 10;
    case ListValue::kIndex:
      return index;
  }
  return index;
}

}  // namespace

// Polling starts here but acts once an event loop runs, modal loops included. The clock is held by
// reference and must outlive the examinee.
Examinee::Examinee(Plan plan, testing::FakeClock& clock) : plan_(std::move(plan)), clock_(clock) {
  poll_.setInterval(0);
  connect(&poll_, &QTimer::timeout, this, &Examinee::Poll);
  poll_.start();
}

void Examinee::Step(const std::string& text) {
  if (on_step) on_step(text);
}

void Examinee::Poll() {
  // A click or key press may run an event loop of its own, and the timer would then start a second
  // action in the middle of the first.
  if (busy_) return;
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr || !window->isVisible()) return;
  if (++actions_ > kMostActions) GiveUp("too many actions");
  busy_ = true;
  // last_window_ is a QPointer and turns null when its window is destroyed, so a new window at the
  // same address still counts as new.
  if (window != last_window_) {
    last_window_ = window;
    presses_here_ = 0;
    QString name = window->objectName();
    if (name.isEmpty()) name = QString(window->metaObject()->className()).remove("kvizor::");
    windows.push_back(name.toStdString());
    if (on_window) on_window(window);
  }
  Act(window);
  busy_ = false;
}

void Examinee::Act(QWidget* window) {
  if (auto* login = qobject_cast<TFM_Choice*>(window)) return Login(login);
  if (auto* form = qobject_cast<RegistrationWindow*>(window)) return Register(form);
  if (auto* form = qobject_cast<QuestionnaireDialog*>(window)) return AnswerQuestionnaire(form);
  if (auto* test = qobject_cast<TFM_Leader*>(window)) return TakeTest(test);
  if (auto* result = qobject_cast<ResultWindow*>(window)) return ReadResult(result);
  GiveUp("a window the examinee does not know");
}

void Examinee::Login(TFM_Choice* window) {
  // A refused login leaves the same window active, so the next poll comes back here. With
  // login_tries 1 the first poll presses BN_Accept and the second cancels.
  if (presses_here_ >= plan_.login_tries) {
    Click(window->BN_Cancel);
    Step("login cancelled");
    return;
  }
  ++presses_here_;
  ++login_presses;
  window->CB_Test->setCurrentIndex(window->CB_Test->findText(QString::fromStdString(plan_.bank)));
  Type(window->ET_Pass, QString::fromStdString(plan_.password));
  Type(window->ET_Host, QString::fromStdString(plan_.host));
  Type(window->ET_User, QString::fromStdString(plan_.user));
  Click(window->BN_Accept);
  Step("login");
}

void Examinee::Register(RegistrationWindow* window) {
  if (plan_.cancel_registration) {
    Click(window->findChild<QWidget*>("BN_Cancel"));
    Step("registration cancelled");
    return;
  }
  const RegistrationVariant* variant = RegistrationVariantFor(Master->Bank.Formular);
  if (variant == nullptr) GiveUp("registration window without its variant");
  int n = 0;
  for (const FieldPlacement& placement : variant->fields) {
    const FieldRule& rule = RuleOf(placement.id);
    const QString name = QString::fromStdString((IsList(rule) ? "CB_" : "ET_") + rule.key);
    if (IsList(rule)) {
      auto* list = window->findChild<QComboBox*>(name);
      if (list == nullptr) GiveUp("registration list missing");
      // n counts lists, not fields, so neighbouring lists get different indexes: the first takes
      // 1, the second 2, and a third with three entries wraps to 0. The list must have at least
      // one entry.
      const int index = (++n) % list->count();
      list->setCurrentIndex(index);
      formular[rule.key] = std::to_string(StoredChoice(rule, index));
    } else {
      auto* edit = window->findChild<QLineEdit*>(name);
      if (edit == nullptr) GiveUp("registration field missing");
      const QString value = ValueFor(rule);
      Type(edit, value);
      const bool number =
          rule.check == FieldCheck::kOptionalNumber || rule.check == FieldCheck::kRequiredNumber;
      // The expected value is kept in capitals where the rule asks for them, although it was typed
      // in mixed case.
      formular[rule.key] = (rule.capitals ? value.toUpper() : value).toStdString();
      if (number) formular[rule.key] = std::to_string(value.toInt());
    }
  }
  Click(window->findChild<QWidget*>("BN_Accept"));
  Step("registration");
}

void Examinee::AnswerQuestionnaire(QuestionnaireDialog* window) {
  static const QRegularExpression item_list(QStringLiteral("^CB_(\\d{3})$"));
  for (QComboBox* list : window->findChildren<QComboBox*>()) {
    const auto match = item_list.match(list->objectName());
    if (!match.hasMatch()) continue;
    const int number = match.captured(1).toInt();
    // Item 5 gets index 1 and item 8 gets index 0. Results gather in one map, so the parts of a
    // split questionnaire add up.
    list->setCurrentIndex(number % 4);
    question[ItemKey(number)] = number % 4;
  }
  Click(window->findChild<QWidget*>("BN_Accept"));
  Step("questionnaire " + window->objectName().toStdString());
}

// Makes one move per poll. Normally it answers and goes on; with the jump bar the last task leads
// back to task 2 (kRevisit), which is answered right and marked (kMark), and the next poll exits.
void Examinee::TakeTest(TFM_Leader* window) {
  const LeaderState& state = window->Logic().State();
  if (window->Ended()) return;
  // Copied so that the texts built after a press still name the task that was answered.
  const int position = state.position;
  const int counter = Master->Bank.Counter;
  if (position == 0) {
    PressMove(window);
    Step("instruction read");
    return;
  }
  if (phase_ == Phase::kRevisit) {
    EnterAnswer(window, true);
    PressJump(window, position);  // the task on screen: toggles its mark
    marked_tasks.push_back(ClipInt("Task"));
    phase_ = Phase::kMark;
    Step("marked " + std::to_string(position));
    return;
  }
  if (phase_ == Phase::kMark) {
    PressExit(window);
    Step("test over");
    return;
  }
  // With right_on_odd set, position 1 is answered right and 2 wrong; when it is false the
  // comparison turns both round.
  EnterAnswer(window, (position % 2 == 1) == plan_.right_on_odd);
  ++answered_;
  const Given& last = given[ClipInt("Task")];
  // Built before any button is pressed, because moving on changes the current clip and position.
  const std::string move = "move " + std::to_string(position) + " clip " +
                           std::to_string(state.clip) + " task " + std::to_string(last.task) +
                           " resp " + last.resp;
  if (plan_.end == TestEnd::kTimeLimit && answered_ == plan_.tasks_before_time_out) {
    RunOutOfTime(window);
    Step(move);
    Step("test over");
  } else if (position < counter) {
    if (plan_.use_jump_bar) {
      PressJump(window, position + 1);
    } else {
      PressMove(window);
    }
    Step(move);
  } else if (plan_.use_jump_bar && counter >= 2) {
    PressJump(window, 2);
    phase_ = Phase::kRevisit;
    Step(move);
  } else {
    PressExit(window);
    Step(move);
    Step("test over");
  }
}

void Examinee::EnterAnswer(TFM_Leader* window, bool right) {
  const int sort = ClipInt("SortID");
  const int type = ClipInt("TypeID");
  const std::string key = RightResponse(ClipText("Answer"));
  const std::string resp = right ? key : WrongResponse(sort, type, key);
  if (sort == 0) {
    Click(window->RB_Ans[std::atoi(resp.c_str()) - 1]);
  } else if (sort == 1) {
    for (int k = 1; k <= ButtonCount(type); ++k) {
      const bool wanted = resp.find(char('0' + k)) != std::string::npos;
      // A click toggles the box, so just those that differ from the wanted state are clicked. This
      // also clears digits left from an earlier answer when a task is revisited.
      if (window->CB_Ans[k - 1]->Checked() != wanted) Click(window->CB_Ans[k - 1]);
    }
  } else {
    Type(window->ET_Answ, QString::fromStdString(resp));
  }
  const int task = ClipInt("Task");
  // Keyed by task, so answering again replaces the first answer.
  given[task] = {window->Logic().State().position, task, resp, right};
}

// Stands in for real seconds: the clock moves 1000 ms before each timer message, and pumping stops
// once the test has ended.
void Examinee::Pump(TFM_Leader* window, int ticks) {
  for (int i = 0; i < ticks && !window->Ended(); ++i) {
    clock_.Advance(1000);
    if (!QMetaObject::invokeMethod(window->Timer, "timeout")) GiveUp("timer message not sent");
  }
}

void Examinee::PressMove(TFM_Leader* window) {
  Pump(window, 2);  // "Далее" comes back on the second timer message
  if (!window->BN_Move->isEnabled()) GiveUp("\"Далее\" stays disabled");
  Click(window->BN_Move);
}

void Examinee::PressJump(TFM_Leader* window, int position) {
  Pump(window, 1);
  // TB holds the buttons of the page shown, so the index counts from bar_page: with bar_page 10,
  // position 12 is TB[1]. The position must lie on that page.
  Click(window->TB[position - window->Logic().State().bar_page - 1]);
}

void Examinee::PressExit(TFM_Leader* window) {
  Pump(window, 1);
  Click(window->BN_Exit);
}

void Examinee::RunOutOfTime(TFM_Leader* window) {
  // Minutes to milliseconds. The tick pumped next adds another second, so a limit of 1 minute is
  // passed at 61000 ms or more, not just reached.
  clock_.Advance(static_cast<std::uint32_t>(Master->Bank.MaxiTime) * 60000u);
  Pump(window, 1);
}

void Examinee::ReadResult(ResultWindow* window) {
  // Caption and memos are copied before BN_Exit is pressed, while the window is still there to
  // read.
  result_caption = window->windowTitle();
  for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
    result_memos[memo->objectName()] = memo->toPlainText();
  Click(window->findChild<QWidget*>("BN_Exit"));
  Step("result");
}

std::string BoxTexts(const testing::ScriptedBoxes& boxes) {
  std::string all;
  for (const std::string& text : boxes.TextsUtf8()) all += (all.empty() ? "" : " | ") + text;
  return all;
}

}  // namespace kvizor::e2e
