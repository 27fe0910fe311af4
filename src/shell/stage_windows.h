#pragma once
// The session's modal windows as the stage loop sees them: each call creates
// the window, shows it until it closes and destroys it. The window moves the
// session on through Master->ChangeStage or ends it by setting Stage to 0.
// The controller reaches them through this interface so that tests can run
// the whole loop with fakes; the station installs the real windows.

namespace kvizor {

class StageWindows {
 public:
  virtual ~StageWindows() = default;
  virtual void ShowLogin() = 0;                     // TFM_Choice
  virtual void ShowRegistration(int formular) = 0;  // TFM_Reg000 .. TFM_Reg004
  virtual void ShowQuestionnaire(int number) = 0;   // 1 .. 3: TFM_Que001 .. TFM_Que003
  virtual void ShowTest() = 0;                      // TFM_Leader
  virtual void ShowResult() = 0;                    // TFM_Resume
};

}  // namespace kvizor
