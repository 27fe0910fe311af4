#pragma once
// A line edit that never selects its text when it gets the focus: Tab into
// the answer field leaves the caret where it was, so the next key does not
// replace the whole answer.
#include <QLineEdit>

namespace kvizor {

class NoAutoSelectEdit final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace kvizor
