#pragma once
// GraphicButton: what the self-drawn buttons without focus share: a State
// that is 1 while the left mouse button holds them in (and 0 again when the
// mouse slides off), and a click on release inside, only when clickable.
#include <QWidget>

namespace kvizor {

class GraphicButton : public QWidget {
  Q_OBJECT

 public:
  int State() const { return state_; }  // 1 while pressed
  void SetState(int value);             // repaints at once

 signals:
  void clicked();

 protected:
  explicit GraphicButton(QWidget* parent);

  // Releases the button and emits clicked() when it can take a click.
  void Click();

  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int state_ = 0;
  bool mouse_pressed_ = false;
};

}  // namespace kvizor
