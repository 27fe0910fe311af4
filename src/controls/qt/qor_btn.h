#pragma once
// TQorBtn: the push button of every dialog. It draws its own face (a flat
// one-pixel bevel, a centred caption in its own font and colour, a checkered
// focus frame, an engraved caption when disabled), clicks only when it and
// everything around it are visible and enabled, and is pressed by the letter
// after "&" in its caption, else by the caption's first letter (in either
// case, Cyrillic included; Alt+letter from any field, the plain letter while
// the focus is on a control that takes no characters).
//
// Use it as a QPushButton: setText() for the caption, setFont() for the face,
// setDefault(true) for the button Enter presses when no other push button has
// the focus, connect to clicked(). Added here: the caption colour, the cancel
// button that Escape presses, and the modal result that closes the QDialog
// it stands in after the click handlers ran.
#include <QColor>
#include <QPushButton>

#include "controls/qt/control_support.h"

namespace kvizor {

class TQorBtn : public QPushButton, public AcceleratorTarget {
  Q_OBJECT

 public:
  explicit TQorBtn(QWidget* parent = nullptr);
  TQorBtn(const QString& caption, QWidget* parent = nullptr);

  void SetFontColor(const QColor& color);
  QColor FontColor() const { return font_color_; }

  // Escape in the window presses the first clickable cancel button.
  void SetCancel(bool cancel) { cancel_ = cancel; }
  bool IsCancel() const { return cancel_; }

  // A non-zero result closes the owning QDialog with done(result) after a
  // click has run the click handlers.
  void SetModalResult(int result) { modal_result_ = result; }
  int ModalResult() const { return modal_result_; }

  // Clicks as the user would: only when IsClickable; returns whether it did.
  // (QAbstractButton::click() bypasses the guard and the modal result.)
  bool Click();

  bool TakeAccelerator(char typed) override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QColor font_color_{Qt::black};
  bool cancel_ = false;
  int modal_result_ = 0;
  bool mouse_pressed_ = false;
};

}  // namespace kvizor
