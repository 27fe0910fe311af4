/*
 * Draws a centred caption on a flat or checkered button face, taking the pressed state from
 * GraphicButton. The setters only schedule a repaint, so several changes in a row can share one,
 * whereas a state change paints at once.
 */
#include "controls/qt/txt_btn.h"

#include <QPainter>

#include "controls/qt/paint_helpers.h"

namespace kvizor {

TTxtBtn::TTxtBtn(QWidget* parent) : GraphicButton(parent) {}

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

void TTxtBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawEdge(painter, rect(), State() == 1 ? kEdgeSunkenOuter : kEdgeRaisedInner, palette());
  const QRect r = rect().adjusted(1, 1, -1, -1);
  if (image_ == 1) {
    // The state doubles as the phase, so pressing swaps the two colours: pixel (1, 1) sums to 2
    // when up and takes the button face, to 3 when pressed and takes the light colour.
    FillCheckerboard(painter, r, State(), SysColor(palette(), QPalette::Button),
                     SysColor(palette(), QPalette::Light));
  }
  painter.setFont(font());
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption_);
}

}  // namespace kvizor
