#include "controls/qt/key_filter.h"

#include <QInputMethodEvent>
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
    switch (event->type()) {
      case QEvent::KeyPress:
        // A key whose check fails never reaches the field either.
        return RunGuarded(true,
                          [&] { return !PassKeyPress(static_cast<const QKeyEvent&>(*event)); });
      case QEvent::InputMethod:
        RunGuarded([&] { FilterCommit(static_cast<QInputMethodEvent&>(*event)); });
        return false;
      default:
        return QObject::eventFilter(watched, event);
    }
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

  // The committed text keeps its admitted characters; the rest is dropped.
  void FilterCommit(QInputMethodEvent& event) const {
    const QString commit = event.commitString();
    if (commit.isEmpty()) return;
    QString kept;
    for (char32_t code : commit.toUcs4()) {
      if (Admitted(admits_, code)) kept += QString::fromUcs4(&code, 1);
    }
    if (kept != commit)
      event.setCommitString(kept, event.replacementStart(), event.replacementLength());
  }

  KeyFilter admits_;
  ControlKeys control_keys_;
};

// Turns letters into capitals whichever way they entered the field.
class CapitalsValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

}  // namespace

void InstallKeyFilter(QLineEdit* edit, KeyFilter admits, LetterCase letter_case,
                      ControlKeys control_keys) {
  edit->installEventFilter(new KeyFilterObject(edit, std::move(admits), control_keys));
  if (letter_case == LetterCase::kCapitals) edit->setValidator(new CapitalsValidator(edit));
}

}  // namespace kvizor
