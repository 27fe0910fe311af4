#include "dialogs/qt/questionnaire_window.h"

#include "shell/master.h"

namespace kvizor {
// Placeholder until the questionnaires exist: accepts at once.
void ShowQuestionnaireWindow(int number) {
  Master->ChangeStage(Master->Stage, number == 1 ? 22 : 31);
}
}  // namespace kvizor
