/*
 * Unpacks a stored picture, decodes it, clears its background colour and re-encodes it in memory
 * as a PNG data URI. Each early return sets only the problem text, so the URI stays empty and both
 * sides stay zero.
 */
#include "common/page_picture.h"

#include <QBuffer>
#include <QImage>

#include "storage/packer.h"
#include "testwindow/picture.h"

namespace kvizor::tool {

PagePicture DrawAsStation(const std::string& packed) {
  PagePicture shown;
  TMemoryStream bitmap;
  RgbaImage image;
  if (!DecompressBlock(packed.data(), packed.size(), bitmap)) {
    shown.problem = "рисунок не распаковывается: станция скажет «Не могу показать задание»";
    return shown;
  }
  if (!DecodeBitmap(bitmap.bytes, image)) {
    shown.problem =
        "станция не читает этот рисунок (не BMP, неподдерживаемый вид BMP или больше её "
        "пределов): она скажет «Не могу показать задание»";
    return shown;
  }
  MakeBottomLeftTransparent(image);
  // QImage borrows these pixels without copying them, so `image` has to outlive the save below.
  const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                    image.width * 4, QImage::Format_ARGB32);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  view.save(&buffer, "PNG");
  shown.uri = "data:image/png;base64," + png.toBase64().toStdString();
  shown.width = image.width;
  shown.height = image.height;
  return shown;
}

}  // namespace kvizor::tool
