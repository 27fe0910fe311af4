#pragma once
// The building blocks the dialogs share: bevelled panels, separator lines,
// labels and fields at their design places, the session footer and the
// "Далее"/"Выход" pair.
#include <QColor>
#include <QLabel>
#include <QWidget>

#include "dialogs/form_geometry.h"

class QComboBox;
class QDialog;
class QFrame;

namespace kvizor {

class TQorBtn;

inline QColor NavyText() {
  return QColor(0x00, 0x00, 0x80);
}
inline QColor GreenText() {
  return QColor(0x00, 0x80, 0x00);
}

// A panel with one-pixel edges (controls/qt/paint_helpers.h flags), an optional
// centred caption, and a text colour its labels inherit.
class DialogPanel : public QWidget {
  Q_OBJECT

 public:
  DialogPanel(int edges, const Rect& place, QWidget* parent);
  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }
  void SetTextColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int edges_;
  QString caption_;
};

// The panel edges of the dialogs.
int InformEdges();  // raised inner, lowered outer
int FooterEdges();  // raised outer, lowered inner

void Place(QWidget* widget, const Rect& place);
QLabel* AddLabel(QWidget* parent, const QString& name, const std::string& text_cp1251,
                 const Rect& place);
QFrame* AddSeparator(QWidget* parent, const QString& name, const Rect& place);

// "Далее" (green, default) at 0,0 and "Выход" (maroon, cancel) at 85,0 of a
// borderless 160 x 25 panel.
struct ActionButtons {
  TQorBtn* accept;
  TQorBtn* cancel;
};
ActionButtons AddActionButtons(QWidget* window, int left, int top);

// A wheel turned over a closed list steps it only when the list already has
// the focus; otherwise the list neither takes the focus nor changes.
void WheelStepsOnlyWhenFocused(QComboBox* list);

// Fixed client size, the dialog font, and the guard; centred unless placed.
void SetUpDialog(QDialog* dialog, const QString& name, int width, int height);
void CentreOnScreen(QWidget* window);

}  // namespace kvizor
