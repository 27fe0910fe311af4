#include "dialogs/qt/key_filter.h"

#include <QKeyEvent>
#include <QValidator>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"

namespace kvizor {
namespace {

// Only printable characters are filtered; control characters, shortcuts and
// keys without text (arrows, Delete, Enter, Escape) go to the field as usual.
bool IsFilteredText(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  if (text.isEmpty()) return false;
  for (QChar ch : text) {
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return false;
  }
  return true;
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
  KeyFilterObject(QLineEdit* edit, KeyFilter admits) : QObject(edit), admits_(std::move(admits)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!IsFilteredText(key)) return false;
    // A key whose check fails never reaches the field either.
    return RunGuarded(true, [&] { return Refused(key); });
  }

 private:
  // A refused key never reaches the field.
  bool Refused(const QKeyEvent& key) const {
    bool all_admitted = true;
    for (char32_t code : key.text().toUcs4())
      all_admitted = Admitted(admits_, code) && all_admitted;
    return !all_admitted;
  }

  KeyFilter admits_;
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

void InstallKeyFilter(QLineEdit* edit, KeyFilter admits, LetterCase letter_case) {
  edit->installEventFilter(new KeyFilterObject(edit, std::move(admits)));
  if (letter_case == LetterCase::kCapitals) edit->setValidator(new CapitalsValidator(edit));
}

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
