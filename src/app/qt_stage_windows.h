#pragma once
// The station's stage windows: each call shows the real modal window.
#include "shell/stage_windows.h"

namespace kvizor {

class QtStageWindows final : public StageWindows {
 public:
  void ShowLogin() override;
  void ShowRegistration(int formular) override;
  void ShowQuestionnaire(int number) override;
  void ShowTest() override;
  void ShowResult() override;
};

}  // namespace kvizor
