/*
 * Turns left-button mouse events into a held state and a click. A press sets the state, moves
 * switch it as the pointer leaves and re-enters, and a release inside goes through Click(), which
 * checks IsClickable before emitting.
 */
#include "controls/qt/graphic_button.h"

#include <QMouseEvent>

#include "controls/qt/control_support.h"

namespace kvizor {

GraphicButton::GraphicButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Qt no longer clears the background, so a subclass's paintEvent must cover the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphicButton::SetState(int value) {
  if (state_ == value) return;
  state_ = value;
  repaint();
}

void GraphicButton::Click() {
  SetState(0);
  if (IsClickable(this)) emit clicked();
}

bool GraphicButton::event(QEvent* event) {
  const auto type = event->type();
  // Losing the mouse to a hide or a disable must not leave the button held in.
  const bool lost = type == QEvent::EnabledChange || type == QEvent::Hide;
  if (lost && mouse_pressed_) {
    mouse_pressed_ = false;
    state_ = 0;
    update();
  }
  return QWidget::event(event);
}

void GraphicButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  mouse_pressed_ = true;
  SetState(1);
}

void GraphicButton::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_pressed_) return event->ignore();
  SetState(MouseInside(*this, *event) ? 1 : 0);
}

void GraphicButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouse_pressed_) return event->ignore();
  // The hold ends before Click() runs the handlers, so a handler that hides or disables the button
  // finds nothing left to cancel.
  mouse_pressed_ = false;
  SetState(0);
  if (MouseInside(*this, *event)) Click();
}

}  // namespace kvizor
