/*
 * Handles mouse, keyboard and accelerator presses itself, so that they reach Click(), where the
 * clickable check, the handlers and the modal result follow in that order. Qt's down flag carries
 * the pressed look for both mouse and Space, while mouse_pressed_ tells a mouse hold from a key
 * hold. Painting reads only the resulting state.
 */
#include "controls/qt/qor_btn.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "controls/control_rules.h"
#include "controls/qt/paint_helpers.h"
#include "platform/qt/qt_text.h"

namespace kvizor {

TQorBtn::TQorBtn(QWidget* parent) : QPushButton(parent) {
  // QPushButton turns this on inside a QDialog, where a focused button would then become the
  // default one.
  setAutoDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  EnsureKeyDispatch();
}

TQorBtn::TQorBtn(const QString& caption, QWidget* parent) : TQorBtn(parent) {
  setText(caption);
}

void TQorBtn::SetFontColor(const QColor& color) {
  font_color_ = color;
  update();
}

bool TQorBtn::Click() {
  if (!IsClickable(this)) return false;
  // A handler may delete the button, so members are read after the emit only while this pointer is
  // still set. The modal result is read then too, so a handler can still change it.
  QPointer<TQorBtn> self(this);
  emit clicked(false);
  if (self && modal_result_ != 0) {
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modal_result_);
  }
  return true;
}

bool TQorBtn::TakeAccelerator(char typed) {
  if (!MatchesAccelerator(typed, FromQString(text())) || !IsClickable(this)) return false;
  return Click();
}

bool TQorBtn::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {  // the "&" mnemonic, routed through the guard
    // The event counts as handled even when the click is refused; the base class would click
    // without the guard.
    Click();
    return true;
  }
  // A button hidden or disabled while held gets no click from the later release.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::Hide) {
    mouse_pressed_ = false;
    setDown(false);
  }
  return QPushButton::event(event);
}

void TQorBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool enabled = isEnabled();
  const bool pressed = isDown() && enabled;
  DrawEdge(painter, rect(), pressed ? kEdgeSunkenOuter : kEdgeRaisedInner, palette());
  const QRect r = rect().adjusted(3, 3, -3, -3);
  painter.setFont(font());
  const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
  if (enabled) {
    painter.setPen(font_color_);
    painter.drawText(r, flags, text());
    if (hasFocus()) {
      DrawCheckeredFrame(painter, r, SysColor(palette(), QPalette::Button), font_color_);
    }
  } else {
    // The light copy, one pixel down and right, goes first so that the dark text covers it and
    // looks engraved.
    painter.setPen(SysColor(palette(), QPalette::Light));
    painter.drawText(r.translated(1, 1), flags, text());
    painter.setPen(SysColor(palette(), QPalette::Dark));
    painter.drawText(r, flags, text());
  }
}

void TQorBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  mouse_pressed_ = true;
  setDown(true);
  if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
  event->accept();
}

void TQorBtn::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_pressed_) {
    event->ignore();
    return;
  }
  setDown(MouseInside(*this, *event));
  event->accept();
}

void TQorBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouse_pressed_) {
    event->ignore();
    return;
  }
  mouse_pressed_ = false;
  // The down flag still holds the result of the last move, so it must be read before it is
  // cleared.
  const bool inside = isDown();
  setDown(false);
  event->accept();
  if (inside) Click();
}

void TQorBtn::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click presses the button again.
  mousePressEvent(event);
}

void TQorBtn::keyPressEvent(QKeyEvent* event) {
  // Keypad Enter carries the keypad modifier, which must not count as a held key.
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier && event->key() == Qt::Key_Space) {
    // Space only presses here and clicks on release; repeats while it is held change nothing.
    if (!event->isAutoRepeat()) setDown(true);
    event->accept();
    return;
  }
  // The base class acts on Enter only for default or auto-default buttons, so a focused plain
  // button needs this.
  if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    Click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TQorBtn::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown() && !mouse_pressed_) {
    setDown(false);
    event->accept();
    Click();
    return;
  }
  QPushButton::keyReleaseEvent(event);
}

void TQorBtn::focusOutEvent(QFocusEvent* event) {
  // Moving the focus away while Space is held cancels the press: its release then finds the button
  // up and doesn't click. A mouse hold survives.
  if (!mouse_pressed_) setDown(false);
  QPushButton::focusOutEvent(event);
}

}  // namespace kvizor
