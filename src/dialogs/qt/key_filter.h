#pragma once
// Puts a key filter on a line edit: every character that reaches the field,
// from a key press (Ctrl+Alt, the AltGr of other keyboards, included) or
// from an input method's commit (compose, dead keys), is mapped to CP1251 and
// offered to the filter; a refused one is dropped with the error signal, once
// per character. Alt or Meta without Ctrl make commands, never characters.
// Text pasted into the field bypasses the filter; the window's checks catch it.
#include <QLineEdit>

#include "dialogs/validators.h"

namespace kvizor {

enum class LetterCase { kAsTyped, kCapitals };
// kFiltered offers the control characters of Ctrl+letter (Ctrl+V among them)
// to the filter too, so that only edit keys of them reach the field.
enum class ControlKeys { kPassed, kFiltered };

// With kCapitals the field turns every letter that enters it into a capital,
// typed or pasted.
void InstallKeyFilter(QLineEdit* edit, KeyFilter admits,
                      LetterCase letter_case = LetterCase::kAsTyped,
                      ControlKeys control_keys = ControlKeys::kPassed);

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
