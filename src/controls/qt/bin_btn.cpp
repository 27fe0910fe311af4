/*
 * Paints a check or radio button and turns mouse, space bar and accelerator input into one toggle.
 * Mouse and keyboard presses only set pressed_, and the release that ends them calls Toggle; an
 * accelerator calls it directly. mouse_pressed_ records that a left-button press began here, while
 * pressed_ is the sunken look, which comes and goes as the pointer is dragged out and back.
 */
#include "controls/qt/bin_btn.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/control_rules.h"
#include "controls/qt/frame_control.h"
#include "controls/qt/paint_helpers.h"
#include "platform/qt/qt_text.h"

namespace kvizor {

TBinBtn::TBinBtn(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::ClickFocus);
  // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  EnsureKeyDispatch();
}

void TBinBtn::SetChained(bool value) {
  if (chained_ == value) return;
  chained_ = value;
  update();
}

void TBinBtn::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  update();
  // The new state is already stored when the siblings are cleared. Each sibling's
  // SetChecked(false) returns here because it is now unchecked, so the calls do not spread any
  // further.
  if (!checked_ || !chained_ || parentWidget() == nullptr) return;
  const auto siblings = parentWidget()->findChildren<TBinBtn*>(Qt::FindDirectChildrenOnly);
  for (TBinBtn* sibling : siblings) {
    if (sibling != this && sibling->Chained()) sibling->SetChecked(false);
  }
}

void TBinBtn::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void TBinBtn::SetColor(const QColor& color) {
  color_ = color;
  update();
}

QColor TBinBtn::Color() const {
  if (color_.isValid()) return color_;
  const QWidget* parent = parentWidget();
  return SysColor(parent ? parent->palette() : palette(), QPalette::Window);
}

void TBinBtn::SetTabStop(bool value) {
  setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TBinBtn::SetFontColor(const QColor& color) {
  font_color_ = color;
  update();
}

bool TBinBtn::TakeAccelerator(char typed) {
  // Returning false lets the key dispatcher go on to the next control, so a hidden or disabled
  // button does not use up a letter it shares with another.
  if (!MatchesMarkedAccelerator(typed, FromQString(caption_)) || !IsClickable(this)) return false;
  Toggle();
  return true;
}

void TBinBtn::Toggle() {
  SetChecked(!checked_);
  // Emitted last, so a listener already sees the new state and the cleared siblings.
  emit clicked();
}

void TBinBtn::SetPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  // Painted at once rather than queued, so the change of look shows before Toggle runs the
  // listeners of clicked().
  repaint();
}

bool TBinBtn::event(QEvent* event) {
  const auto type = event->type();
  // Being disabled or hidden in mid-press cancels the press, so a release that arrives later does
  // not toggle the button.
  if (type == QEvent::EnabledChange || type == QEvent::Hide) {
    mouse_pressed_ = false;
    pressed_ = false;
  }
  return QWidget::event(event);
}

void TBinBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = Color();
  painter.fillRect(rect(), background);
  FrameControlLook look;
  look.radio = chained_;
  look.pushed = pressed_;
  look.checked = checked_;
  look.inactive = !isEnabled();
  DrawFrameControl(painter, QRect(0, 2, 13, 13), look, palette());
  // The caption starts at x = 19 and loses 20 pixels of width and 4 of height, so a widget of 20
  // by 4 or less has no room for it.
  if (!(20 < width() && 4 < height())) return;
  painter.setFont(font());
  painter.setPen(font_color_);
  painter.drawText(QRect(19, 2, width() - 1 - 19, height() - 4),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                   caption_);
  if (hasFocus()) {
    DrawCheckeredFrame(painter, QRect(18, 0, width() - 18, height()), background, font_color_);
  }
}

void TBinBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  mouse_pressed_ = true;
  if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
  SetPressed(true);
}

void TBinBtn::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_pressed_) return event->ignore();
  SetPressed(MouseInside(*this, *event));
}

void TBinBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouse_pressed_) return event->ignore();
  mouse_pressed_ = false;
  // Read before SetPressed clears it: a release outside the button ends the press without a
  // toggle.
  const bool inside = pressed_;
  SetPressed(false);
  if (inside) Toggle();
}

void TBinBtn::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second click.
  mousePressEvent(event);
}

void TBinBtn::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    // Repeats are swallowed, so holding the space bar down counts as one press.
    if (!event->isAutoRepeat()) SetPressed(true);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TBinBtn::keyReleaseEvent(QKeyEvent* event) {
  // While the mouse button is also down, the space release does not toggle; the mouse release
  // decides.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && pressed_ && !mouse_pressed_) {
    SetPressed(false);
    Toggle();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

}  // namespace kvizor
