#pragma once
// TTxtBtn: the small numbered button of the jump bar: a raised one-pixel edge
// with a centred caption, pressed in while the mouse button is held on it,
// and filled with a checkerboard while Image is 1. It takes no keyboard focus.
#include <QString>

#include "controls/qt/graphic_button.h"

namespace kvizor {

class TTxtBtn : public GraphicButton {
  Q_OBJECT

 public:
  explicit TTxtBtn(QWidget* parent = nullptr);

  int Image() const { return image_; }  // 1 filled, other values not
  QString Caption() const { return caption_; }

  void SetImage(int value);  // repaints later
  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int image_ = 0;
  QString caption_;
};

}  // namespace kvizor
