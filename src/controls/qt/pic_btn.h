#pragma once
// TPicBtn: a button drawn from a bitmap of the program's resources and an
// optional caption, with configurable edges for the normal and the pressed
// look. It takes no keyboard focus; its accelerator is the letter after "&"
// in the caption, else the caption's first letter.
#include <QString>

#include "controls/qt/control_support.h"
#include "controls/qt/graphic_button.h"

namespace kvizor {

class TPicBtn : public GraphicButton, public AcceleratorTarget {
  Q_OBJECT

 public:
  explicit TPicBtn(QWidget* parent = nullptr);

  int Bevel() const { return bevel_; }  // edge flags: low 4 bits normal, next 4 pressed
  int Shift() const { return shift_; }  // margin at both ends of the content
  int Align() const { return align_; }  // 0 left, 1 centred, other right
  int Order() const { return order_; }  // 0 picture first, other caption first
  int Space() const { return space_; }  // gap between picture and caption
  int Image() const { return image_; }  // bitmap resource number, 0 none
  QString Caption() const { return caption_; }

  void SetBevel(int value);
  void SetShift(int value);
  void SetAlign(int value);
  void SetOrder(int value);
  void SetSpace(int value);
  void SetImage(int value);
  void SetCaption(const QString& caption);

  bool TakeAccelerator(char typed) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetAndRepaint(int& field, int value);

  int bevel_ = 0, shift_ = 0, align_ = 0, order_ = 0, space_ = 0, image_ = 0;
  QString caption_;
};

}  // namespace kvizor
