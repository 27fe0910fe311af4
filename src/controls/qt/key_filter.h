#pragma once
// Puts a key filter on a line edit: every character that reaches the field,
// from a key press (Ctrl+Alt, the AltGr of other keyboards, included), an
// input method's commit (compose, dead keys), a paste (Ctrl+V, Shift+Insert,
// the middle button) or a drop, is mapped to CP1251 and offered to the
// filter; a refused one is dropped with the error signal, once per
// character. Alt or Meta without Ctrl make commands, never characters. The
// field has no context menu.
#include <QLineEdit>

#include "platform/char_classes.h"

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
}  // namespace kvizor
