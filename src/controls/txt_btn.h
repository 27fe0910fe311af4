#pragma once
// TTxtBtn: the small numbered button of the jump bar: a raised one-pixel edge
// with a centred caption, pressed in while the mouse button is held on it,
// and filled with a checkerboard while Image is 1. It takes no keyboard focus.
#include <QString>
#include <QWidget>

namespace kvizor {

class TTxtBtn : public QWidget {
  Q_OBJECT

 public:
  explicit TTxtBtn(QWidget* parent = nullptr);

  int State() const { return state_; }  // 1 while pressed
  int Image() const { return image_; }  // 1 filled, other values not
  QString Caption() const { return caption_; }

  void SetState(int value);  // repaints at once
  void SetImage(int value);  // repaints later
  void SetCaption(const QString& caption);

 signals:
  void clicked();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Click();

  int state_ = 0;
  int image_ = 0;
  QString caption_;
  bool mouse_pressed_ = false;
};

}  // namespace kvizor
