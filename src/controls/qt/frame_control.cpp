/*
 * Paints a sunken check box or radio circle as two shaded rings around a filled interior, with the
 * tick or dot added last when the look is checked. DrawFrameControl picks the shape and gives the
 * painter back as it came. Pushed and inactive change only the interior and mark colours; the ring
 * colours come from the palette alone.
 */
#include "controls/qt/frame_control.h"

#include <QPainter>
#include <QPalette>

#include "controls/qt/paint_helpers.h"

namespace kvizor {
namespace {

QColor Interior(const FrameControlLook& look, const QPalette& palette) {
  // The || binds tighter than the ?:, so either flag alone switches the interior to the button
  // face.
  return look.pushed || look.inactive ? SysColor(palette, QPalette::Button)
                                      : SysColor(palette, QPalette::Base);
}

QColor Mark(const FrameControlLook& look, const QPalette& palette) {
  return look.inactive ? SysColor(palette, QPalette::Dark) : SysColor(palette, QPalette::Text);
}

void DrawCheckBox(QPainter& p, const QRect& b, const FrameControlLook& look,
                  const QPalette& palette) {
  const int l = b.left(), t = b.top(), r = b.right(), bt = b.bottom();
  p.fillRect(b, Interior(look, palette));
  p.setPen(SysColor(palette, QPalette::Dark));  // outer shadow, top and left
  p.drawLine(l, t, r - 1, t);
  p.drawLine(l, t, l, bt - 1);
  p.setPen(SysColor(palette, QPalette::Light));  // outer highlight, bottom and right
  p.drawLine(l, bt, r, bt);
  p.drawLine(r, t, r, bt);
  p.setPen(SysColor(palette, QPalette::Shadow));  // inner dark shadow
  p.drawLine(l + 1, t + 1, r - 2, t + 1);
  p.drawLine(l + 1, t + 1, l + 1, bt - 2);
  p.setPen(SysColor(palette, QPalette::Midlight));  // inner light
  p.drawLine(l + 1, bt - 1, r - 1, bt - 1);
  p.drawLine(r - 1, t + 1, r - 1, bt - 1);
  if (!look.checked) return;
  // A tick of three-pixel strokes inside the 9x9 interior.
  p.setPen(Mark(look, palette));
  const int x0 = l + 3, y0 = t + 5;
  for (int i = 0; i < 7; ++i) {
    // The tick falls for three columns and rises for four: offsets from y0 are 0, 1, 2, 1, 0, -1,
    // -2, so with t = 0 it covers rows 3 to 9.
    const int y = i < 3 ? y0 + i : y0 + 4 - i;
    p.drawLine(x0 + i, y, x0 + i, y + 2);
  }
}

void DrawRadio(QPainter& p, const QRect& b, const FrameControlLook& look, const QPalette& palette) {
  p.setRenderHint(QPainter::Antialiasing, true);
  // Half a pixel inwards centres the one-pixel pen on pixels, which keeps the ring inside the box.
  const QRectF outer = QRectF(b).adjusted(0.5, 0.5, -0.5, -0.5);
  const QRectF inner = outer.adjusted(1, 1, -1, -1);
  p.setPen(Qt::NoPen);
  p.setBrush(Interior(look, palette));
  p.drawEllipse(inner);
  p.setBrush(Qt::NoBrush);
  auto arc = [&](const QRectF& r, const QColor& c, int start) {
    p.setPen(QPen(c, 1));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: 45
    // starts the upper left half, 225 the lower right.
    p.drawArc(r, start * 16, 180 * 16);
  };
  arc(outer, SysColor(palette, QPalette::Dark), 45);
  arc(outer, SysColor(palette, QPalette::Light), 225);
  arc(inner, SysColor(palette, QPalette::Shadow), 45);
  arc(inner, SysColor(palette, QPalette::Midlight), 225);
  if (look.checked) {
    p.setPen(Qt::NoPen);
    p.setBrush(Mark(look, palette));
    // For a 13-pixel box at 0 the integer centre is 6, so the dot spans 4.5 to 8.5, around the
    // true middle 6.5.
    p.drawEllipse(QRectF(b.center().x() - 1.5, b.center().y() - 1.5, 4, 4));
  }
  p.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

void DrawFrameControl(QPainter& painter, const QRect& box, const FrameControlLook& look,
                      const QPalette& palette) {
  painter.save();
  if (look.radio) {
    DrawRadio(painter, box, look, palette);
  } else {
    DrawCheckBox(painter, box, look, palette);
  }
  painter.restore();
}

}  // namespace kvizor
