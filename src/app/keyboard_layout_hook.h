#pragma once
// The session hook that puts the keyboard layout hot keys in force while a
// session runs.
#include "platform/qt/x11_keyboard_layout.h"
#include "shell/master.h"

namespace kvizor {

// Installs the hot-key filter on the application while a session runs.
class KeyboardLayoutHook final : public SessionHook {
 public:
  explicit KeyboardLayoutHook(KeyboardLayouts& layouts) : filter_(layouts) {}
  void Install() override;
  void Remove() noexcept override;

 private:
  LayoutHotKeyFilter filter_;
};

}  // namespace kvizor
