#pragma once
// A cycle of layout names held in memory, for tests and for platforms
// without a layout service of their own.
#include <string>
#include <vector>

#include "platform/keyboard_layout.h"

namespace kvizor {

class StandInKeyboardLayouts final : public KeyboardLayouts {
 public:
  StandInKeyboardLayouts(std::vector<std::string> layout_names, std::size_t active_index)
      : names(std::move(layout_names)), active(active_index) {}
  std::optional<std::string> ActiveName() override {
    if (active >= names.size()) return std::nullopt;
    return names[active];
  }
  bool ActivateNext() override {
    if (names.empty() || fail_activation) return false;
    active = (active + 1) % names.size();
    ++activations;
    return true;
  }

  std::vector<std::string> names;
  std::size_t active;
  bool fail_activation = false;
  int activations = 0;
};

}  // namespace kvizor
