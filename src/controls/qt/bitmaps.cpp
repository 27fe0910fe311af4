/*
 * Loads a numbered bitmap from the resources and recolours it pixel by pixel, replacing its
 * background and three fixed greys with colours of the given palette.
 */
#include "controls/qt/bitmaps.h"

#include <QPalette>

#include "controls/qt/paint_helpers.h"

namespace kvizor {

QImage LoadControlBitmap(int number, const QPalette& palette) {
  if (number == 0) return {};
  QImage image(QStringLiteral(":/kvizor/bitmaps/%1.bmp").arg(number));
  if (image.isNull()) return {};
  // Gives every pixel 32 bits, which the QRgb access to the scan lines below relies on.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Taken before the loop, which overwrites this very pixel. The background test comes first, so a
  // background of grey 128 turns into the face colour, not the shadow.
  const QRgb background = image.pixel(0, 0);
  const QRgb face = SysColor(palette, QPalette::Button).rgb();
  const QRgb shadow = SysColor(palette, QPalette::Dark).rgb();
  const QRgb light = SysColor(palette, QPalette::Midlight).rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x];
      if (c == background || qRgb(qRed(c), qGreen(c), qBlue(c)) == qRgb(192, 192, 192)) {
        line[x] = face;
      } else if (qRgb(qRed(c), qGreen(c), qBlue(c)) == qRgb(128, 128, 128)) {
        line[x] = shadow;
      } else if (qRgb(qRed(c), qGreen(c), qBlue(c)) == qRgb(223, 223, 223)) {
        line[x] = light;
      }
    }
  }
  return image;
}

}  // namespace kvizor
