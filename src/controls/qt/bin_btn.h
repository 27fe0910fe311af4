#pragma once
// TBinBtn: the small check or radio button of the answer panels: a 13x13 box
// followed by the caption. A Chained button is a radio button: checking it
// clears the other chained TBinBtn siblings of the same parent. A click (the
// mouse, the space bar, or the letter after "&" in the caption) toggles
// Checked and then emits clicked(); a double click counts as two clicks.
#include <QColor>
#include <QString>
#include <QWidget>

#include "controls/qt/control_support.h"

namespace kvizor {

class TBinBtn : public QWidget, public AcceleratorTarget {
  Q_OBJECT

 public:
  explicit TBinBtn(QWidget* parent = nullptr);

  bool Chained() const { return chained_; }
  bool Checked() const { return checked_; }
  QString Caption() const { return caption_; }

  void SetChained(bool value);
  // Setting the current value does nothing; checking a chained button clears
  // its chained siblings without clicking them.
  void SetChecked(bool value);
  void SetCaption(const QString& caption);
  // The background; by default the parent's.
  void SetColor(const QColor& color);
  QColor Color() const;
  // Whether Tab stops on it (it takes the focus on a click either way).
  void SetTabStop(bool value);
  void SetFontColor(const QColor& color);

  bool TakeAccelerator(char typed) override;

 signals:
  void clicked();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Toggle();
  void SetPressed(bool pressed);

  bool chained_ = false;
  bool checked_ = false;
  bool pressed_ = false;
  bool mouse_pressed_ = false;
  QString caption_;
  QColor color_;
  QColor font_color_{Qt::black};
};

}  // namespace kvizor
