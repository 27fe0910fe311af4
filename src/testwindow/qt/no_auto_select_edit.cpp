#include "testwindow/qt/no_auto_select_edit.h"

namespace kvizor {

void NoAutoSelectEdit::focusInEvent(QFocusEvent* event) {
  const int caret = cursorPosition();
  const bool had_selection = hasSelectedText();
  QLineEdit::focusInEvent(event);  // selects all when tabbed into
  if (!had_selection) setCursorPosition(caret);
}

}  // namespace kvizor
