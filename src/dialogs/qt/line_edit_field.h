#pragma once
// The window checks see a line edit through their EditField seam.
#include <QLineEdit>

#include "dialogs/validators.h"

namespace kvizor {

// A line edit seen through the checks' EditField seam.
class LineEditField final : public EditField {
 public:
  explicit LineEditField(QLineEdit* edit) : edit_(edit) {}
  std::string Text() const override;
  void SelectAll() override;
  void Focus() override;

 private:
  QLineEdit* edit_;
};

}  // namespace kvizor
