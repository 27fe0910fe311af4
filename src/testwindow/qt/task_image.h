#pragma once
// IM_Task: the task picture inside the scroll box, drawn centred with its
// transparent pixels showing the background.
#include <QImage>
#include <QWidget>

namespace kvizor {

struct RgbaImage;

class TaskImage : public QWidget {
  Q_OBJECT

 public:
  explicit TaskImage(QWidget* parent);
  // Shows the picture with a 4-pixel margin on every side.
  void SetPicture(const RgbaImage& image);
  // Empty, 0x0.
  void Clear();
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace kvizor
