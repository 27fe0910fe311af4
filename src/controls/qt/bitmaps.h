#pragma once
// The bitmaps of the program's resources, by number, mapped to the current
// 3-D colours with the colour of the top-left pixel made the face colour.
#include <QImage>

class QPalette;

namespace kvizor {

// The bitmap numbered `number`, or a null image for 0 or a missing one.
QImage LoadControlBitmap(int number, const QPalette& palette);

}  // namespace kvizor
