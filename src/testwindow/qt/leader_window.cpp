#include "testwindow/qt/leader_window.h"

#include "shell/master.h"

namespace kvizor {
// Placeholder until the test window exists: ends the test at once.
void ShowTestWindow() {
  Master->Stage = 0;
  Master->ChangeStage(31, 0);
}
}  // namespace kvizor
