#include "controls/qt/key_filter.h"

#include <QKeyEvent>
#include <QValidator>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"

namespace kvizor {
namespace {

enum class KeyText { kNone, kCommand, kControl, kCharacters };

bool IsControlText(const QString& text) {
  for (QChar ch : text) {
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return true;
  }
  return false;
}

// What a key press would put into the field. Keys without text (arrows,
// Delete) and Enter, Escape and Tab go to the field as usual.
KeyText KindOf(const QKeyEvent& key) {
  const QString text = key.text();
  if (text.isEmpty()) return KeyText::kNone;
  const auto held = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (IsControlText(text)) return (held & Qt::ControlModifier) ? KeyText::kControl : KeyText::kNone;
  const bool alt_gr = held == (Qt::ControlModifier | Qt::AltModifier);
  if (!alt_gr && (held & (Qt::AltModifier | Qt::MetaModifier))) return KeyText::kCommand;
  return held == Qt::ControlModifier ? KeyText::kNone : KeyText::kCharacters;
}

// Unicode characters without a CP1251 byte are refused outright.
bool Admitted(const KeyFilter& admits, char32_t code) {
  const auto byte = Cp1251OfUnicode(code);
  if (!byte) {
    SignalBeep();
    return false;
  }
  return PassKey(admits, *byte);
}

class KeyFilterObject final : public QObject {
 public:
  KeyFilterObject(QLineEdit* edit, KeyFilter admits, ControlKeys control_keys)
      : QObject(edit), admits_(std::move(admits)), control_keys_(control_keys) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // A key whose check fails never reaches the field either.
    return RunGuarded(true, [&] { return !PassKeyPress(static_cast<const QKeyEvent&>(*event)); });
  }

 private:
  // False: the key never reaches the field.
  bool PassKeyPress(const QKeyEvent& key) const {
    switch (KindOf(key)) {
      case KeyText::kCommand:
        return false;
      case KeyText::kControl:
        return control_keys_ == ControlKeys::kPassed || AllAdmitted(key.text());
      case KeyText::kCharacters:
        return AllAdmitted(key.text());
      default:
        return true;
    }
  }

  bool AllAdmitted(const QString& text) const {
    bool all_admitted = true;
    for (char32_t code : text.toUcs4()) all_admitted = Admitted(admits_, code) && all_admitted;
    return all_admitted;
  }

  KeyFilter admits_;
  ControlKeys control_keys_;
};

// Sees the field's whole text after every change, however it came (typed,
// committed by an input method, pasted, dropped, middle-clicked): refused
// characters are dropped with the error signal, letters become capitals
// where asked. What the field held before passed here already, so every
// character dropped is one that just arrived.
class AdmittedTextValidator final : public QValidator {
 public:
  AdmittedTextValidator(QObject* parent, KeyFilter admits, LetterCase letter_case)
      : QValidator(parent), admits_(std::move(admits)), letter_case_(letter_case) {}

  State validate(QString& input, int& caret) const override {
    return RunGuarded(Invalid, [&] {
      QString kept;
      int kept_before_caret = 0;
      int index = 0;
      for (char32_t code : input.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        const bool before_caret = index < caret;
        index += character.size();
        if (Arrives(code)) {
          kept += character;
          if (before_caret) kept_before_caret += character.size();
        }
      }
      input = letter_case_ == LetterCase::kCapitals ? kept.toUpper() : kept;
      caret = kept_before_caret;
      return Acceptable;
    });
  }

 private:
  bool Arrives(char32_t code) const {
    if (code >= 0x20) return Admitted(admits_, code);
    // A pasted tab or line break is no edit key here.
    SignalBeep();
    return false;
  }

  KeyFilter admits_;
  LetterCase letter_case_;
};

}  // namespace

void InstallKeyFilter(QLineEdit* edit, KeyFilter admits, LetterCase letter_case,
                      ControlKeys control_keys) {
  edit->installEventFilter(new KeyFilterObject(edit, admits, control_keys));
  edit->setValidator(new AdmittedTextValidator(edit, std::move(admits), letter_case));
  // The line edit's own menu offers paste (and speaks English).
  edit->setContextMenuPolicy(Qt::PreventContextMenu);
}

}  // namespace kvizor
