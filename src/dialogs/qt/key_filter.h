#pragma once
// Puts a key filter on a line edit: every typed character is mapped to CP1251
// and offered to the filter; a refused one is dropped with the error signal.
// Text pasted into the field bypasses the filter; the window's checks catch it.
#include <QLineEdit>

#include "dialogs/validators.h"

namespace kvizor {

enum class LetterCase { kAsTyped, kCapitals };

// With kCapitals the field turns every letter that enters it into a capital,
// typed or pasted.
void InstallKeyFilter(QLineEdit* edit, KeyFilter admits,
                      LetterCase letter_case = LetterCase::kAsTyped);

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
