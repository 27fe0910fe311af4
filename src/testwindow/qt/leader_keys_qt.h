#pragma once
// The test window's keyboard commands as its logic knows them.
#include "testwindow/leader.h"

class QKeyEvent;

namespace kvizor {

KeyStroke StrokeOf(const QKeyEvent& event);

// The character a key types into the answer field as a CP1251 byte (control
// characters such as backspace or Ctrl+V's included; '?' for one CP1251
// lacks). False for keys that type nothing, for Enter and Escape, which press
// the window's buttons, and for Tab, which moves the focus.
bool TypedCharOf(const QKeyEvent& event, unsigned char& typed);

}  // namespace kvizor
