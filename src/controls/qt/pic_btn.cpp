/*
 * Lays out a picture and a caption on a bevelled button face. Each property setter repaints at
 * once when its value changes, and paintEvent measures the content, hands the numbers to
 * PlacePicContent and draws at the positions it returns. Mouse clicks come from GraphicButton,
 * accelerator clicks through TakeAccelerator.
 */
#include "controls/qt/pic_btn.h"

#include <QPainter>

#include "controls/control_rules.h"
#include "controls/qt/bitmaps.h"
#include "controls/qt/paint_helpers.h"
#include "platform/qt/qt_text.h"

namespace kvizor {

TPicBtn::TPicBtn(QWidget* parent) : GraphicButton(parent) {
  EnsureKeyDispatch();
}

void TPicBtn::SetAndRepaint(int& field, int value) {
  if (field == value) return;
  field = value;
  repaint();
}

void TPicBtn::SetBevel(int value) {
  SetAndRepaint(bevel_, value);
}
void TPicBtn::SetShift(int value) {
  SetAndRepaint(shift_, value);
}
void TPicBtn::SetAlign(int value) {
  SetAndRepaint(align_, value);
}
void TPicBtn::SetOrder(int value) {
  SetAndRepaint(order_, value);
}
void TPicBtn::SetSpace(int value) {
  SetAndRepaint(space_, value);
}
void TPicBtn::SetImage(int value) {
  SetAndRepaint(image_, value);
}

void TPicBtn::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  repaint();
}

bool TPicBtn::TakeAccelerator(char typed) {
  // The character is matched first; a match on a button that can't be clicked is reported as not
  // taken, so the caller may offer it elsewhere.
  if (!MatchesAccelerator(typed, FromQString(caption_)) || !IsClickable(this)) return false;
  emit clicked();
  return true;
}

void TPicBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage picture = LoadControlBitmap(image_, palette());
  // The pressed flags sit four bits up: a bevel of 36 (2 * 16 + 4) gives raised inner normally and
  // sunken outer while pressed.
  DrawEdge(painter, rect(), State() == 0 ? (bevel_ & 15) : (bevel_ >> 4), palette());
  // Two pixels leave room for both edge rings.
  const QRect r = rect().adjusted(2, 2, -2, -2);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const QString shown = caption_;
  // Measured with the same mnemonic flag as the drawing below, so the "&" takes no width.
  const int text_width =
      shown.isEmpty() ? 0 : metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, shown).width();

  PicPlacementInput in;
  in.left = r.left();
  in.top = r.top();
  // The placement gets exclusive ends: a 100-pixel button has r from 2 to 97, passed as 2 and 98.
  in.right = r.right() + 1;
  in.bottom = r.bottom() + 1;
  in.pic_width = picture.width();
  in.pic_height = picture.height();
  in.text_width = text_width;
  in.shift = shift_;
  in.align = align_;
  in.order = order_;
  in.space = space_;
  const PicPlacement at = PlacePicContent(in);

  if (!picture.isNull()) painter.drawImage(at.pic_x, at.pic_y, picture);
  if (text_width > 0) {
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRect(at.text_left, r.top(), text_width, r.height()),
                     Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
  }
}

}  // namespace kvizor
