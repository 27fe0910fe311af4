/*
 * Turns the first variant of each task into a small PNG data URI, keyed by task number from 1, and
 * takes the bank's subject and comment along. A task without variants, or whose picture cannot be
 * loaded from the file, gets no entry; one that loads but cannot be decoded gets an empty string.
 */
#include "authors/report_thumbnails.h"

#include <QBuffer>
#include <QImage>

#include "common/cli.h"
#include "common/load_problem.h"
#include "platform/cp1251.h"
#include "storage/bank.h"
#include "storage/packer.h"

namespace kvizor::tool {
namespace {

// "" when the picture cannot be read.
std::string ThumbnailOf(const std::string& packed) {
  TMemoryStream bitmap;
  if (!DecompressBlock(packed.data(), packed.size(), bitmap)) return {};
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bitmap.bytes.data()),
                                        static_cast<int>(bitmap.bytes.size()), "BMP");
  if (image.isNull()) return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The aspect ratio is kept within 240 by 180, so 800 by 400 becomes 240 by 120.
  image.scaled(240, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
  return "data:image/png;base64," + png.toBase64().toStdString();
}

}  // namespace

Thumbnails TaskThumbnails(const std::string& bank_path, const std::string& password) {
  TBank bank;
  OpenBank(bank, bank_path, password);
  Thumbnails thumbnails;
  thumbnails.subject = std::to_string(bank.Subject);
  thumbnails.comment = Utf8FromCp1251(bank.Comment);
  for (std::size_t t = 0; t < bank.Tasks.size(); ++t) {
    TTask& task = *bank.Tasks[t];
    if (task.Variants.empty()) continue;
    TQues& first = *task.Variants.front();
    if (bank.LoadQues(bank_path, first))
      thumbnails.by_task[static_cast<int>(t + 1)] = ThumbnailOf(first.Picture.bytes);
    // Drops the packed picture before the next is loaded, so that the bank does not pile them all
    // up in memory.
    first.Picture = {};
  }
  return thumbnails;
}

}  // namespace kvizor::tool
