/*
 * Forwards the checks' calls to the wrapped line edit, turning its QString into std::string on
 * reading.
 */
#include "dialogs/qt/line_edit_field.h"

#include "platform/qt/qt_text.h"

namespace kvizor {

std::string LineEditField::Text() const {
  return FromQString(edit_->text());
}
void LineEditField::SelectAll() {
  edit_->selectAll();
}
void LineEditField::Focus() {
  edit_->setFocus(Qt::OtherFocusReason);
}

}  // namespace kvizor
