/*
 * Draws 3-D edges and checkered patterns pixel by pixel with one-pixel pens. The functions that
 * take a painter from the controls save and restore it, so callers keep their pen. Checker parity
 * comes from the painter's coordinates, not from the rectangle's corner, so neighbouring patterns
 * line up.
 */
#include "controls/qt/paint_helpers.h"

#include <QPainter>
#include <QPalette>

#include "controls/control_rules.h"

namespace kvizor {
namespace {

struct Ring {
  QColor top_left, bottom_right;
};

void DrawRing(QPainter& painter, const QRect& r, const Ring& ring) {
  painter.setPen(ring.top_left);
  // QRect's right() and bottom() are inclusive. The top and left lines stop one pixel short,
  // leaving the top right and bottom left corners to the second colour.
  painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  painter.setPen(ring.bottom_right);
  painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

void DrawEdge(QPainter& painter, const QRect& rect, int flags, const QPalette& palette) {
  painter.save();
  painter.fillRect(rect, SysColor(palette, QPalette::Button));
  QRect r = rect;
  const int outer = flags & (kEdgeRaisedOuter | kEdgeSunkenOuter);
  const int inner = flags & (kEdgeRaisedInner | kEdgeSunkenInner);
  // When both outer flags are set, raised wins; the inner pair below follows the same rule.
  if (outer & kEdgeRaisedOuter) {
    DrawRing(painter, r,
             {SysColor(palette, QPalette::Midlight), SysColor(palette, QPalette::Shadow)});
  } else if (outer & kEdgeSunkenOuter) {
    DrawRing(painter, r, {SysColor(palette, QPalette::Dark), SysColor(palette, QPalette::Light)});
  }
  // Without an outer ring the inner one lies on the rectangle itself: on a 20-pixel width it spans
  // 0 to 19, otherwise 1 to 18.
  if (outer) r.adjust(1, 1, -1, -1);
  if (inner & kEdgeRaisedInner) {
    DrawRing(painter, r, {SysColor(palette, QPalette::Light), SysColor(palette, QPalette::Dark)});
  } else if (inner & kEdgeSunkenInner) {
    DrawRing(painter, r,
             {SysColor(palette, QPalette::Shadow), SysColor(palette, QPalette::Midlight)});
  }
  painter.restore();
}

void DrawCheckeredFrame(QPainter& painter, const QRect& rect, const QColor& even,
                        const QColor& odd) {
  // An empty rectangle has right() left of left(), yet the second loop would still dot both
  // columns of a zero-width one.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.save();
  auto dot = [&](int x, int y) {
    painter.setPen(CheckerIsHighlight(x, y, 0) ? odd : even);
    painter.drawPoint(x, y);
  };
  for (int x = rect.left(); x <= rect.right(); ++x) {
    dot(x, rect.top());
    dot(x, rect.bottom());
  }
  // The corner rows are done already, so the sides skip them.
  for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
    dot(rect.left(), y);
    dot(rect.right(), y);
  }
  painter.restore();
}

void FillCheckerboard(QPainter& painter, const QRect& rect, int phase, const QColor& even,
                      const QColor& odd) {
  painter.save();
  painter.fillRect(rect, even);
  painter.setPen(odd);
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (CheckerIsHighlight(x, y, phase)) painter.drawPoint(x, y);
    }
  }
  painter.restore();
}

}  // namespace kvizor
