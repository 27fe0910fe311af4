#pragma once
// Switching the keyboard layout during a session: Alt+Insert gives the
// Russian layout, Alt+Delete the English (US) one, by stepping through the
// layouts the desktop has configured.
#include <optional>
#include <string>

namespace kvizor {

inline constexpr int kRussianLayout = 419;
inline constexpr int kEnglishLayout = 409;

// The desktop's keyboard layouts as a cycle with one of them active.
class KeyboardLayouts {
 public:
  virtual ~KeyboardLayouts() = default;
  // The active layout's name of eight hexadecimal digits ("00000419"), or
  // nothing when it cannot be read.
  virtual std::optional<std::string> ActiveName() = 0;
  // Activates the next layout of the cycle; false when that fails.
  virtual bool ActivateNext() = 0;
};

// No layout service at all: every switch fails.
class NoKeyboardLayouts final : public KeyboardLayouts {
 public:
  std::optional<std::string> ActiveName() override { return std::nullopt; }
  bool ActivateNext() override { return false; }
};

// The last four characters of a layout name read as a decimal number; 0 when
// they are not decimal.
int LayoutNumber(const std::string& name);

// Steps through the cycle until `target` is active or the start comes back;
// sounds the error signal when `target` was not reached.
void SwitchLayout(KeyboardLayouts& layouts, int target);

// Keys as the layout hook sees them on release.
enum class HookKey { kInsert, kDelete, kOther };
struct HookModifiers {
  bool alt = false, shift = false, ctrl = false;
};
// The layout a released key asks for with these modifiers, or 0 for none:
// only exactly Alt counts.
int LayoutForKeyRelease(HookKey key, HookModifiers modifiers);

}  // namespace kvizor
