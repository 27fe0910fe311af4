#include "dialogs/qt/registration_window.h"

#include "shell/master.h"

namespace kvizor {
// Placeholder until the registration forms exist: accepts at once.
void ShowRegistrationWindow(int) {
  Master->ChangeStage(Master->Stage, Master->Bank.Question > 0 ? 21 : 31);
}
}  // namespace kvizor
