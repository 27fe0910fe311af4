#pragma once
// A scripted examinee: acts on whichever modal window of the session is
// active, through the real widgets, as a person at the station would.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_doubles.h"

namespace kvizor {
class TFM_Choice;
class RegistrationWindow;
class QuestionnaireDialog;
class TFM_Leader;
class ResultWindow;
}  // namespace kvizor

namespace kvizor::e2e {

enum class TestEnd {
  kExit,       // "Выход" after the last task, confirmed
  kTimeLimit,  // the clock runs past the limit after a few tasks
};

struct Plan {
  std::string bank;  // as listed in the login window (UTF-8)
  std::string password;
  std::string host = "001", user = "001";
  int login_tries = 1;  // presses of "Далее" in one login window before "Выход"
  bool cancel_registration = false;
  TestEnd end = TestEnd::kExit;
  int tasks_before_time_out = 1;
  // Free navigation: move by the jump bar, come back to the second task,
  // answer it anew and mark it before leaving.
  bool use_jump_bar = false;
  // Which positions get the right answer: the odd ones, else the even ones.
  bool right_on_odd = true;
};

// An answer left in the test window.
struct Given {
  int position = 0;
  int task = 0;
  std::string resp;  // UTF-8
  bool right = false;
};

class Examinee : public QObject {
  Q_OBJECT
 public:
  Examinee(Plan plan, testing::FakeClock& clock);

  // Told after each finished action ("move 2 task 5 resp 13").
  std::function<void(const std::string&)> on_step;
  // Told when a window is met for the first time.
  std::function<void(QWidget*)> on_window;

  std::vector<std::string> windows;             // names of the windows met, in order
  std::map<std::string, std::string> formular;  // [Formular] key -> value expected (UTF-8)
  std::map<std::string, int> question;          // [Question] key -> answer index
  std::map<int, Given> given;                   // by task: the latest answer
  std::vector<int> marked_tasks;
  QString result_caption;                   // the result window's caption
  std::map<QString, QString> result_memos;  // its memos by name
  int login_presses = 0;

 private:
  void Poll();
  void Act(QWidget* window);
  void Login(TFM_Choice* window);
  void Register(RegistrationWindow* window);
  void AnswerQuestionnaire(QuestionnaireDialog* window);
  void TakeTest(TFM_Leader* window);
  void ReadResult(ResultWindow* window);
  // Test window actions.
  void EnterAnswer(TFM_Leader* window, bool right);
  void Pump(TFM_Leader* window, int ticks);
  void PressMove(TFM_Leader* window);
  void PressJump(TFM_Leader* window, int position);
  void PressExit(TFM_Leader* window);
  void RunOutOfTime(TFM_Leader* window);
  void Step(const std::string& text);

  enum class Phase { kForward, kRevisit, kMark };

  Plan plan_;
  testing::FakeClock& clock_;
  QTimer poll_;
  bool busy_ = false;
  int actions_ = 0;
  QPointer<QWidget> last_window_;
  int presses_here_ = 0;
  int answered_ = 0;
  Phase phase_ = Phase::kForward;
};

// Texts of every box shown so far, UTF-8, joined by " | ".
std::string BoxTexts(const testing::ScriptedBoxes& boxes);

}  // namespace kvizor::e2e
