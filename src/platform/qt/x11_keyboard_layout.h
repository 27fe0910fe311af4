#pragma once
// The keyboard layouts of an X11 desktop as XKB groups, and the filter that
// switches them on Alt+Insert (Russian) and Alt+Delete (English).
#include <QObject>
#include <optional>
#include <string>

#include "platform/keyboard_layout.h"

class QEvent;

namespace kvizor {

// The XKB groups of the display the application runs on; without a display
// (the offscreen platform) nothing can be read or switched.
class X11KeyboardLayouts final : public KeyboardLayouts {
 public:
  std::optional<std::string> ActiveName() override;
  bool ActivateNext() override;
};

// The layout name of an XKB layout code ("ru" gives "00000419"); eight
// zeros for a code without one.
std::string LayoutNameOfCode(const std::string& code);

// An application-wide filter that acts on the release of Insert or Delete
// with exactly Alt held; the key still goes on to its window.
class LayoutHotKeyFilter final : public QObject {
  Q_OBJECT
 public:
  explicit LayoutHotKeyFilter(KeyboardLayouts& layouts) : layouts_(layouts) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyboardLayouts& layouts_;
};

}  // namespace kvizor
