/*
 * Forwards each stage call to the function that shows the matching window, handing the
 * registration or questionnaire number on unchanged; the class keeps no state between stages.
 */
#include "app/qt_stage_windows.h"

#include "dialogs/qt/login_window.h"
#include "dialogs/qt/questionnaire_window.h"
#include "dialogs/qt/registration_window.h"
#include "dialogs/qt/result_window.h"
#include "testwindow/qt/leader_window.h"

namespace kvizor {

void QtStageWindows::ShowLogin() {
  ShowLoginWindow();
}
void QtStageWindows::ShowRegistration(int formular) {
  ShowRegistrationWindow(formular);
}
void QtStageWindows::ShowQuestionnaire(int number) {
  ShowQuestionnaireWindow(number);
}
void QtStageWindows::ShowTest() {
  ShowTestWindow();
}
void QtStageWindows::ShowResult() {
  ShowResultWindow();
}

}  // namespace kvizor
