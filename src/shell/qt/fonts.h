#pragma once
// The faces of the windows. The dialogs are designed for an 8-point (11-pixel)
// bitmap sans-serif face; a metric-close scalable face with Cyrillic glyphs
// stands in for it so that every caption fits the design sizes.
#include <QColor>
#include <QFont>
#include <QString>

namespace kvizor {

// Our face for a face name the designs use ("MS Sans Serif", "Arial",
// "Times New Roman", "Courier New", ...); unknown names map to the dialog face.
QString FaceFor(const QString& design_face);
// A font of a design face at a pixel size (11 pixels is 8 points).
QFont DesignFont(const QString& design_face, int pixel_size, bool bold = false);

// The dialog face at 11 pixels, regular and bold.
QFont DialogFont();
QFont DialogFontBold();

// Caption colours of the push buttons.
inline QColor GreenCaption() {
  return QColor(0x00, 0x80, 0x00);
}  // Далее, Да
inline QColor MaroonCaption() {
  return QColor(0x80, 0x00, 0x00);
}  // Выход, Нет

}  // namespace kvizor
