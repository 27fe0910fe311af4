#include "dialogs/session_dialog.h"

#include <cstdio>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "shell/master.h"

namespace kvizor {

std::string SessionFooterText(int host, int user) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, " %.3d-%.3d", host, user);
  return "Сеанс"_cp + numbers;
}

bool ConfirmSessionAbort(TMaster& master) {
  if (AskBox("Прервать сеанс тестирования?"_cp) != kResultYes) return false;
  master.Stage = 0;
  return true;
}

}  // namespace kvizor
