#include "authors/picture.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "authors/bank_warnings.h"
#include "common/cli.h"
#include "common/station_picture.h"

namespace kvizor::tool {
namespace {

constexpr int kMargin = 20;
// A drawn text fills the task area's width and no more, so it never needs
// scrolling sideways.
constexpr int kTextWidth = kViewWidth - 2 * kMargin;
constexpr int kFontPixels = 16;

// A picture beyond the view still works (the examinee scrolls), so the
// author is only told.
void WarnIfBeyondView(const QSize& size, const std::string& where) {
  if (const auto warning = ViewWarning(size.width(), size.height()))
    std::fprintf(stderr, "Предупреждение: %s%s\n", where.c_str(), warning->c_str());
}

// Qt's own chatter (missing runtime directory and the like) is no news to
// the user of a command-line tool; only critical messages get through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

std::string BmpBytes(const QImage& image, const std::string& where) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
    throw Failure(where + "не могу записать рисунок в формате BMP");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// "\n" in the author's text is a line break, "\\" a backslash.
QString Unescape(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\\' && i + 1 < utf8.size() && (utf8[i + 1] == 'n' || utf8[i + 1] == '\\')) {
      out += utf8[++i] == 'n' ? '\n' : '\\';
    } else {
      out += utf8[i];
    }
  }
  return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

std::string RenderText(const PictureSource& source) {
  QFont font("DejaVu Sans");
  font.setPixelSize(kFontPixels);
  const QString text = Unescape(source.text);
  const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
  const QRect bounds =
      QFontMetrics(font).boundingRect(QRect(0, 0, kTextWidth, 100000), flags, text);
  QImage image(kTextWidth + 2 * kMargin, bounds.height() + 2 * kMargin, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(QColor(0x20, 0x20, 0x20));
  painter.drawText(QRect(kMargin, kMargin, kTextWidth, bounds.height()), flags, text);
  painter.end();
  return BmpBytes(image, source.where);
}

std::string ConvertFile(const PictureSource& source) {
  QFile file(QString::fromStdString(source.file));
  if (!file.open(QIODevice::ReadOnly))
    throw Failure(source.where + "не могу открыть файл рисунка " + source.file);
  const QByteArray bytes = file.readAll();
  // A bitmap goes into the bank as it is: only the station's decoder judges it.
  if (bytes.startsWith("BM"))
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  QImage image;
  if (!image.loadFromData(bytes))
    throw Failure(source.where + "файл рисунка не читается как изображение: " + source.file);
  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    image = flat;
  }
  return BmpBytes(image, source.where);
}

}  // namespace

BitmapMaker::BitmapMaker() = default;
BitmapMaker::~BitmapMaker() = default;

std::string BitmapMaker::BitmapOf(const PictureSource& source) {
  if (!app_ && !QGuiApplication::instance()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype", 0);
    qInstallMessageHandler(QuietMessages);
    static int argc = 1;
    static char name[] = "kvizor-tool";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  std::string bitmap = source.file.empty() ? RenderText(source) : ConvertFile(source);
  const StationView view = ViewBitmapAsStation(bitmap);
  if (!view.problem.empty())
    throw Failure(source.where + "станция не покажет этот рисунок: " + view.problem);
  // The drawn width of a text is the tool's own; only a text too long for
  // the view is the author's to shorten.
  const int width = source.file.empty() ? kViewWidth : view.width;
  WarnIfBeyondView(QSize(width, view.height), source.where);
  return bitmap;
}

}  // namespace kvizor::tool
