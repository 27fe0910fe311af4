/*
 * Maps the face names used in the designs to one of three Liberation faces and builds fonts from
 * them. FaceFor chooses by parts of the name; DesignFont adds size, weight and rendering settings,
 * and the two dialog fonts are its 11-pixel cases.
 */
#include "shell/qt/fonts.h"

namespace kvizor {
namespace {

// Liberation Sans keeps the proportions of the bitmap dialog face closely
// enough that "Пункт тестирования (от 001 до 999)" fits its 218-pixel label.
constexpr const char* kSansFace = "Liberation Sans";
constexpr const char* kSerifFace = "Liberation Serif";
constexpr const char* kMonoFace = "Liberation Mono";

}  // namespace

QString FaceFor(const QString& design_face) {
  const QString name = design_face.trimmed().toLower();
  if (name.contains(QLatin1String("courier")) || name.contains(QLatin1String("mono")) ||
      name == QLatin1String("fixedsys") || name == QLatin1String("lucida console")) {
    return QString::fromLatin1(kMonoFace);
  }
  // "MS Sans Serif" contains "serif" as well, so a name with "sans" in it is kept out of the serif
  // branch.
  const bool serif = name.contains(QLatin1String("serif")) && !name.contains(QLatin1String("sans"));
  if (name.contains(QLatin1String("times")) || serif) {
    return QString::fromLatin1(kSerifFace);
  }
  return QString::fromLatin1(kSansFace);
}

QFont DesignFont(const QString& design_face, int pixel_size, bool bold) {
  const QString face = FaceFor(design_face);
  QFont font(face);
  // The hint guides Qt's choice of a substitute when the face is not installed.
  font.setStyleHint(face == QLatin1String(kMonoFace)    ? QFont::Monospace
                    : face == QLatin1String(kSerifFace) ? QFont::Serif
                                                        : QFont::SansSerif);
  // A size in pixels, unlike one in points, does not change with the screen's DPI.
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QFont DialogFont() {
  return DesignFont(QStringLiteral("MS Sans Serif"), 11);
}
QFont DialogFontBold() {
  return DesignFont(QStringLiteral("MS Sans Serif"), 11, true);
}

}  // namespace kvizor
