/*
 * Finds a layout by stepping through the desktop's cycle and comparing numbers.
 */
#include "platform/keyboard_layout.h"

#include "platform/boxes.h"

namespace kvizor {

// Hexadecimal digits are read as if decimal, matching the constants: "00000419" gives 419, not
// 0x419. A letter among the last four gives 0.
int LayoutNumber(const std::string& name) {
  if (name.size() < 4) return 0;
  int number = 0;
  for (char c : name.substr(name.size() - 4)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

void SwitchLayout(KeyboardLayouts& layouts, int target) {
  const std::optional<std::string> start_name = layouts.ActiveName();
  const int start = start_name ? LayoutNumber(*start_name) : 0;
  int number = start;
  if (start_name) {
    while (number != target) {
      if (!layouts.ActivateNext()) break;
      const std::optional<std::string> name = layouts.ActiveName();
      if (!name) break;
      number = LayoutNumber(*name);
      // Back at the starting number means a full turn without the target; without this stop the
      // loop would not end.
      if (number == start) break;
    }
  }
  if (number != target) SignalBeep();
}

int LayoutForKeyRelease(HookKey key, HookModifiers modifiers) {
  if (!modifiers.alt || modifiers.shift || modifiers.ctrl) return 0;
  switch (key) {
    case HookKey::kInsert:
      return kRussianLayout;
    case HookKey::kDelete:
      return kEnglishLayout;
    default:
      return 0;
  }
}

}  // namespace kvizor
