#pragma once
// A panel of the test window's top bar: button face, one-pixel edges and an
// optional centred caption in its own colour.
#include <QColor>
#include <QString>
#include <QWidget>

namespace kvizor {

class BevelPanel : public QWidget {
  Q_OBJECT

 public:
  // `edges`: the edge flags of controls/qt/paint_helpers.h, 0 for none.
  BevelPanel(int edges, QWidget* parent);
  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }
  void SetFontColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int edges_;
  QString caption_;
  QColor font_color_{Qt::black};
};

}  // namespace kvizor
