#pragma once
// Glue shared by the self-drawn controls: the click guard on real widgets and
// the keyboard dispatch that offers typed characters, Enter and Escape to the
// controls of the window.
#include <QWidget>

class QKeyEvent;
class QMouseEvent;

namespace kvizor {

// A control clicks only when it and every container up to its window are
// visible and enabled, and it stands inside a window (not a window itself).
bool IsClickable(const QWidget* control);

// Whether a mouse event stands inside the control's client area.
bool MouseInside(const QWidget& control, const QMouseEvent& event);

// A control that an accelerator character can press.
class AcceleratorTarget {
 public:
  virtual ~AcceleratorTarget() = default;
  // Presses the control when `typed` (a CP1251 byte) is its accelerator and
  // it is clickable; returns whether it took the character.
  virtual bool TakeAccelerator(char typed) = 0;
};

// Installs, once, the application-wide filter that offers Alt+letter from any
// field, and plain letters that no focused control took, to the accelerator
// targets of the window; Enter to its focused or default push button and
// Escape to its cancel button.
void EnsureKeyDispatch();

// The CP1251 byte of the character a key event types, or 0.
char TypedCp1251(const QKeyEvent& event);

}  // namespace kvizor
