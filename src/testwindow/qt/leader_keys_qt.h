#pragma once
// The test window's keyboard commands as its logic knows them.
#include "testwindow/leader.h"

class QKeyEvent;

namespace kvizor {

KeyStroke StrokeOf(const QKeyEvent& event);

}  // namespace kvizor
