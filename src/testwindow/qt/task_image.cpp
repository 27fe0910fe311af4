#include "testwindow/qt/task_image.h"

#include <QPainter>

#include "testwindow/picture.h"

namespace kvizor {

TaskImage::TaskImage(QWidget* parent) : QWidget(parent) {
  setGeometry(0, 0, 100, 100);
}

void TaskImage::SetPicture(const RgbaImage& image) {
  QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
              image.width * 4, QImage::Format_ARGB32);
  picture_ = view.copy();  // the pixels are the caller's
  setGeometry(0, 0, image.width + 8, image.height + 8);
  update();
}

void TaskImage::Clear() {
  picture_ = QImage();
  setGeometry(0, 0, 0, 0);
}

void TaskImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  // Under a display scale the picture is enlarged with the window; filtered,
  // its lines and letters stay smooth instead of turning into steps.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
}

}  // namespace kvizor
