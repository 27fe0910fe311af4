/*
 * Asks whether to break off the session, and sets the stage to 0 only on yes.
 */
#include "dialogs/session_dialog.h"

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "shell/master.h"

namespace kvizor {

bool ConfirmSessionAbort(TMaster& master) {
  if (AskBox("Прервать сеанс тестирования?"_cp) != kResultYes) return false;
  master.Stage = 0;
  return true;
}

}  // namespace kvizor
