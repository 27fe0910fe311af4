#include "authors/picture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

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

QFont TextFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(kFontPixels);
  return font;
}

std::string RenderText(const PictureSource& source) {
  const QFont font = TextFont();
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

struct PlacedImage {
  int position;
  QTextImageFormat format;
};

std::vector<PlacedImage> ImagesIn(const QTextDocument& document) {
  std::vector<PlacedImage> images;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (const QTextFragment fragment = it.fragment(); fragment.charFormat().isImageFormat())
        for (int i = 0; i < fragment.length(); ++i)
          images.push_back({fragment.position() + i, fragment.charFormat().toImageFormat()});
  return images;
}

// Only files inside the bank's folder: the bank keeps its sources, and a
// name climbing out of the folder could not be unpacked back into one.
QImage LoadImage(const PictureSource& source, const QString& name) {
  const std::string file = name.toStdString();
  if (!StaysInFolder(file))
    throw Failure(source.where + "изображение «" + file + "» должно быть файлом в папке банка");
  const std::string path = (std::filesystem::path(source.folder) / file).string();
  QFile stream(QString::fromStdString(path));
  if (!stream.open(QIODevice::ReadOnly))
    throw Failure(source.where + "нет файла изображения " + path);
  QImage image;
  if (!image.loadFromData(stream.readAll()))
    throw Failure(source.where + "файл изображения не читается как изображение: " + path);
  return image;
}

// Each image comes from the folder, and one wider than the text is drawn
// scaled down to the text's width, its proportions kept.
void PlaceImages(QTextDocument& document, const PictureSource& source) {
  QTextCursor cursor(&document);
  for (PlacedImage& placed : ImagesIn(document)) {
    const QImage image = LoadImage(source, placed.format.name());
    document.addResource(QTextDocument::ImageResource, QUrl(placed.format.name()), image);
    double width = placed.format.width() > 0 ? placed.format.width() : image.width();
    double height = placed.format.height() > 0
                        ? placed.format.height()
                        : image.height() * width / std::max(1, image.width());
    if (width > kTextWidth) {
      height = height * kTextWidth / width;
      width = kTextWidth;
    }
    placed.format.setWidth(width);
    placed.format.setHeight(height);
    cursor.setPosition(placed.position);
    cursor.setPosition(placed.position + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(placed.format);
  }
}

std::string ReadHtml(const PictureSource& source) {
  const std::string path = (std::filesystem::path(source.folder) / source.rich_text).string();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
    throw Failure(source.where + "не могу открыть файл RichText " + path);
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The same width, margins, font and colour as a plain text.
std::string RenderRichText(const PictureSource& source) {
  const std::string html = ReadHtml(source);
  QTextDocument document;
  document.setDefaultFont(TextFont());
  document.setDocumentMargin(0);
  document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  PlaceImages(document, source);
  document.setTextWidth(kTextWidth);
  const int height = static_cast<int>(std::ceil(document.size().height()));
  QImage image(kTextWidth + 2 * kMargin, height + 2 * kMargin, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(kMargin, kMargin);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, QColor(0x20, 0x20, 0x20));
  document.documentLayout()->draw(&painter, context);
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

void BitmapMaker::StartApplication() {
  if (!app_ && !QGuiApplication::instance()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype", 0);
    qInstallMessageHandler(QuietMessages);
    static int argc = 1;
    static char name[] = "kvizor-tool";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
}

std::vector<std::string> BitmapMaker::ImagesOf(const PictureSource& source) {
  StartApplication();
  const std::string html = ReadHtml(source);
  QTextDocument document;
  document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  std::vector<std::string> names;
  for (const PlacedImage& placed : ImagesIn(document)) {
    const std::string name = placed.format.name().toStdString();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::string BitmapMaker::BitmapOf(const PictureSource& source) {
  StartApplication();
  const bool drawn = source.file.empty();
  std::string bitmap = !drawn                     ? ConvertFile(source)
                       : source.rich_text.empty() ? RenderText(source)
                                                  : RenderRichText(source);
  const StationView view = ViewBitmapAsStation(bitmap);
  if (!view.problem.empty())
    throw Failure(source.where + "станция не покажет этот рисунок: " + view.problem);
  // The drawn width of a text is the tool's own; only a text too long for
  // the view is the author's to shorten.
  const int width = drawn ? kViewWidth : view.width;
  WarnIfBeyondView(QSize(width, view.height), source.where);
  return bitmap;
}

}  // namespace kvizor::tool
