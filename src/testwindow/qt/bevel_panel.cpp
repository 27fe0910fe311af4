/*
 * Paints a panel in two layers, first the edges or a plain button-coloured ground and then the
 * centred caption, while the setters store their value and ask Qt for a repaint.
 */
#include "testwindow/qt/bevel_panel.h"

#include <QPainter>

#include "controls/qt/paint_helpers.h"

namespace kvizor {

BevelPanel::BevelPanel(int edges, QWidget* parent) : QWidget(parent), edges_(edges) {}

void BevelPanel::SetCaption(const QString& caption) {
  // Setting the same text again costs no repaint.
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void BevelPanel::SetFontColor(const QColor& color) {
  font_color_ = color;
  update();
}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (edges_ != 0)
    DrawEdge(painter, rect(), edges_, palette());
  else
    painter.fillRect(rect(), palette().color(QPalette::Button));
  if (caption_.isEmpty()) return;
  painter.setFont(font());
  painter.setPen(font_color_);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

}  // namespace kvizor
