#pragma once
// The 13x13 check box and radio circle of the two-state button, in the
// classic sunken look.
#include <QRect>

class QPainter;
class QPalette;

namespace kvizor {

struct FrameControlLook {
  bool radio = false;
  bool pushed = false;
  bool checked = false;
  bool inactive = false;
};

void DrawFrameControl(QPainter& painter, const QRect& box, const FrameControlLook& look,
                      const QPalette& palette);

}  // namespace kvizor
