/*
 * Drives a session as a state machine over Master->Stage: the login window sets the first stage,
 * the loop opens the window for each stage, and 0 ends it. Master is valid only inside RunGuarded.
 * An exception unwinds MasterScope first, so Master is already null when RunSession shows the
 * error box.
 */
#include "shell/session.h"

#include <memory>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "shell/master.h"

namespace kvizor {
namespace {

// Makes the session's controller the global Master for as long as it lives.
class MasterScope {
 public:
  MasterScope() : master_(std::make_unique<TMaster>()) { Master = master_.get(); }
  // The global is cleared before master_ is destroyed, since members go after the destructor's
  // body.
  ~MasterScope() { Master = nullptr; }
  MasterScope(const MasterScope&) = delete;
  MasterScope& operator=(const MasterScope&) = delete;

 private:
  std::unique_ptr<TMaster> master_;
};

void RunStageLoop(StageWindows& windows) {
  // A window that closes without changing Stage is simply opened again.
  while (Master->Stage != 0) {
    switch (Master->Stage) {
      case 11:
        RunRegistration(windows);
        break;
      case 21:
      case 22:
        RunQuestionnaire(windows);
        break;
      case 31:
        RunTest(windows);
        break;
      default:
        RaiseError("Недопустимый этап."_cp);
    }
  }
}

void ShowOutcome(StageWindows& windows) {
  // A missing counter reads as 0, so the result is shown; 5 still shows it, 6 does not.
  if (Master->Manual.ReadInteger("ShowRes", "Counter", 0) > 5)
    InfoBox("К сожалению Вам не будет показан предварительный результат."_cp);
  else
    windows.ShowResult();
}

void RunGuarded(StageWindows& windows) {
  MasterScope scope;
  windows.ShowLogin();
  if (Master->Stage == 0) return;
  RunStageLoop(windows);
  // The record is complete; the result window only reads it. Its guard
  // goes once the record is on the share.
  Master->Storage.Release();
  if (!Master->MovedAway) ShowOutcome(windows);
}

}  // namespace

void RunSession(StageWindows& windows) {
  try {
    RunGuarded(windows);
  } catch (...) {
    ErrorBox(MessageOfCurrentException());
  }
}

void RunRegistration(StageWindows& windows) {
  const int formular = Master->Bank.Formular;
  if (formular < 0 || formular > 4) RaiseError("Недопустимая форма."_cp);
  windows.ShowRegistration(formular);
}

void RunQuestionnaire(StageWindows& windows) {
  switch (Master->Bank.Question) {
    case 1:
      // Stage 21 gives questionnaire 1 and stage 22 gives 2; with Question 2 both stages lead to
      // questionnaire 3.
      windows.ShowQuestionnaire(Master->Stage % 10 == 1 ? 1 : 2);
      return;
    case 2:
      windows.ShowQuestionnaire(3);
      return;
    default:
      RaiseError("Недопустимая анкета."_cp);
  }
}

void RunTest(StageWindows& windows) {
  windows.ShowTest();
}

}  // namespace kvizor
