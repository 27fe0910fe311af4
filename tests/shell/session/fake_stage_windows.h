#pragma once
// Stage windows that record what was shown and act on Master as the real
// window would: each show runs the next scripted action for that window.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/master.h"
#include "shell/stage_windows.h"

namespace kvizor::testing {

class FakeStageWindows final : public StageWindows {
 public:
  using Action = std::function<void()>;

  void ShowLogin() override { Run("login"); }
  void ShowRegistration(int formular) override { Run("reg" + std::to_string(formular)); }
  void ShowQuestionnaire(int number) override { Run("que" + std::to_string(number)); }
  void ShowTest() override { Run("test"); }
  void ShowResult() override { Run("result"); }

  // Queues what the next window with this name does when shown.
  void On(const std::string& window, Action action) { actions_.push_back({window, action}); }

  std::vector<std::string> shown;

 private:
  struct Scripted {
    std::string window;
    Action action;
  };
  void Run(const std::string& window) {
    shown.push_back(window);
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
      if (it->window != window) continue;
      Action action = it->action;
      actions_.erase(it);
      action();
      return;
    }
    // A window with nothing scripted is cancelled.
    if (Master) Master->Stage = 0;
  }
  std::deque<Scripted> actions_;
};

}  // namespace kvizor::testing
