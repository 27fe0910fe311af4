/*
 * Decides whether a control may be clicked and routes key presses to accelerators and to the
 * default and cancel buttons. A single event filter on the application sees the key presses: Alt
 * with a letter is offered to the window's controls straight away, while other keys are handled
 * only when they reach the window itself, after the focused control and its parents have let them
 * pass.
 */
#include "controls/qt/control_support.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <vector>

#include "controls/control_rules.h"
#include "controls/qt/qor_btn.h"
#include "platform/cp1251.h"

namespace kvizor {

// Builds the chain from the control outwards to its window. A control that is itself a window
// gives a single link that is not a form, so it does not count as clickable.
bool IsClickable(const QWidget* control) {
  std::vector<GuardLink> links;
  for (const QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    // isVisible/isEnabled already fold in the containers; the walk keeps the
    // rule explicit and stops at the window, whose parent is another window.
    links.push_back({w->isVisible(), w->isEnabled(), w->isWindow() && w != control});
    if (w->isWindow()) break;
  }
  return IsClickableChain(links);
}

bool MouseInside(const QWidget& control, const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  return InsideClient(p.x(), p.y(), control.width(), control.height());
}

char TypedCp1251(const QKeyEvent& event) {
  char32_t code = 0;
  const QString text = event.text();
  if (!text.isEmpty() && text.at(0).isPrint()) {
    code = text.at(0).unicode();
  } else if (event.key() >= 0x20 && event.key() <= 0xFFFF) {
    code = static_cast<char32_t>(QChar(event.key()).toLower().unicode());
  }
  if (code == 0) return 0;
  const auto byte = Cp1251OfUnicode(code);
  return byte ? static_cast<char>(*byte) : 0;
}

namespace {

// Asks the window's descendants in turn and stops at the first that takes the letter, so one key
// press triggers at most one control.
bool OfferAccelerator(QWidget* window, char typed) {
  if (typed == 0) return false;
  const auto children = window->findChildren<QWidget*>();
  for (QWidget* child : children) {
    auto* target = dynamic_cast<AcceleratorTarget*>(child);
    if (target != nullptr && target->TakeAccelerator(typed)) return true;
  }
  return false;
}

bool PressDefault(QWidget* window) {
  // A focused TQorBtn goes before the default button, and its result is final: if its Click
  // returns false, the default button is not tried.
  if (auto* focused = qobject_cast<TQorBtn*>(window->focusWidget())) return focused->Click();
  const auto buttons = window->findChildren<TQorBtn*>();
  for (TQorBtn* button : buttons) {
    if (button->isDefault() && IsClickable(button)) return button->Click();
  }
  return false;
}

bool PressCancel(QWidget* window) {
  const auto buttons = window->findChildren<TQorBtn*>();
  for (TQorBtn* button : buttons) {
    if (button->IsCancel() && IsClickable(button)) return button->Click();
  }
  return false;
}

// Edits and memos take characters even when read-only: a letter typed there
// is theirs, never an accelerator.
bool TakesCharacters(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
         qobject_cast<const QTextEdit*>(widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// Enter and Escape count only with no Shift, Ctrl or Alt held; a letter may
// come with Shift.
bool HandleAtWindow(QWidget* window, const QKeyEvent& key) {
  // Enter on the numeric keypad carries the keypad modifier, which must not count as a held key.
  const auto mods = key.modifiers() & ~Qt::KeypadModifier;
  switch (key.key()) {
    case Qt::Key_Escape:
      return mods == Qt::NoModifier && PressCancel(window);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return mods == Qt::NoModifier && PressDefault(window);
    default:
      if ((mods & ~Qt::ShiftModifier) != Qt::NoModifier) return false;
      // focusWidget() may be null; the casts then yield null and the letter is offered as an
      // accelerator.
      if (TakesCharacters(window->focusWidget())) return false;
      return OfferAccelerator(window, TypedCp1251(key));
  }
}

class KeyDispatch final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Qt passes an ignored key press from the focused widget up through its parents, and this filter
  // runs at each step. Handling plain keys only at the window is what lets a focused control use
  // Enter or a letter first.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(receiver);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const auto mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    bool taken = false;
    if (mods == Qt::AltModifier) {
      taken = OfferAccelerator(widget->window(), TypedCp1251(key));
    } else if (widget->isWindow()) {
      taken = HandleAtWindow(widget, key);
    }
    // Accepting the event as well as filtering it keeps Qt from passing the same press on to the
    // parent.
    if (taken) event->accept();
    return taken;
  }
};

}  // namespace

void EnsureKeyDispatch() {
  // The application owns the filter and deletes it. The QPointer then turns null, so a later
  // application gets a new filter, while repeated calls under the same one install nothing more.
  static QPointer<KeyDispatch> dispatch;
  if (dispatch || QCoreApplication::instance() == nullptr) return;
  dispatch = new KeyDispatch(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(dispatch);
}

}  // namespace kvizor
