#include "controls/txt_btn.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/control_rules.h"
#include "controls/qt/control_support.h"
#include "controls/qt/paint_helpers.h"

namespace kvizor {

TTxtBtn::TTxtBtn(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTxtBtn::SetState(int value) {
  if (state_ == value) return;
  state_ = value;
  repaint();
}

void TTxtBtn::SetImage(int value) {
  if (image_ == value) return;
  image_ = value;
  update();
}

void TTxtBtn::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void TTxtBtn::Click() {
  SetState(0);
  if (IsClickable(this)) emit clicked();
}

bool TTxtBtn::event(QEvent* event) {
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

void TTxtBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawEdge(painter, rect(), state_ == 1 ? kEdgeSunkenOuter : kEdgeRaisedInner, palette());
  const QRect r = rect().adjusted(1, 1, -1, -1);
  if (image_ == 1) {
    FillCheckerboard(painter, r, state_, SysColor(palette(), QPalette::Button),
                     SysColor(palette(), QPalette::Light));
  }
  painter.setFont(font());
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption_);
}

void TTxtBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  mouse_pressed_ = true;
  SetState(1);
}

void TTxtBtn::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_pressed_) return event->ignore();
  const QPoint p = event->position().toPoint();
  SetState(InsideClient(p.x(), p.y(), width(), height()) ? 1 : 0);
}

void TTxtBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouse_pressed_) return event->ignore();
  mouse_pressed_ = false;
  const QPoint p = event->position().toPoint();
  SetState(0);
  if (InsideClient(p.x(), p.y(), width(), height())) Click();
}

}  // namespace kvizor
