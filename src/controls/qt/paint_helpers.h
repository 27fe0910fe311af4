#pragma once
// Drawing shared by the self-drawn controls: one-pixel 3-D edges, the
// checkered frame and the checkerboard fill.
#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace kvizor {

// A system colour: the active group's, whatever the window's activation, as
// the 3-D colours of the desktop do not change with it.
inline QColor SysColor(const QPalette& palette, QPalette::ColorRole role) {
  return palette.color(QPalette::Active, role);
}

// Edge flags: raised outer, sunken outer, raised inner, sunken inner.
inline constexpr int kEdgeRaisedOuter = 1;
inline constexpr int kEdgeSunkenOuter = 2;
inline constexpr int kEdgeRaisedInner = 4;
inline constexpr int kEdgeSunkenInner = 8;

// Draws the edges `flags` around `rect` (outer ring on the rectangle, inner
// ring one pixel inside when there is an outer one) and fills the middle with
// the button face.
void DrawEdge(QPainter& painter, const QRect& rect, int flags, const QPalette& palette);

// A one-pixel frame along `rect` whose pixels alternate between two colours.
void DrawCheckeredFrame(QPainter& painter, const QRect& rect, const QColor& even,
                        const QColor& odd);

// Fills `rect` with a checkerboard: a pixel takes `odd` where x + y + phase is
// odd, counted from the widget's top-left corner.
void FillCheckerboard(QPainter& painter, const QRect& rect, int phase, const QColor& even,
                      const QColor& odd);

}  // namespace kvizor
