#pragma once
// The session controller: runs one examinee's session from the login window
// to the result window through the windows the station installs.
#include "shell/stage_windows.h"

namespace kvizor {

// The whole session; returns when it is over. An error that escapes the
// stage loop ends the session: its message goes to the error box.
void RunSession(StageWindows& windows);

// The window of the current stage, chosen from the bank and Master->Stage.
void RunRegistration(StageWindows& windows);
void RunQuestionnaire(StageWindows& windows);
void RunTest(StageWindows& windows);

}  // namespace kvizor
