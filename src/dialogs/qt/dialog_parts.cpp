/*
 * Builds the shared pieces of the dialogs from pixel rectangles relative to the parent widget. The
 * builders hand each new widget to its Qt parent, which deletes it, so the returned pointers own
 * nothing. DialogPanel keeps its edge flags and caption and paints them itself, while its text
 * colour lives in the palette, where the caption and the child labels both find it.
 */
#include "dialogs/qt/dialog_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QScreen>

#include "controls/qt/paint_helpers.h"
#include "controls/qt/qor_btn.h"
#include "platform/cp1251.h"
#include "platform/qt/qt_text.h"
#include "shell/qt/fonts.h"
#include "shell/qt/window_guard.h"

namespace kvizor {

DialogPanel::DialogPanel(int edges, const Rect& place, QWidget* parent)
    : QWidget(parent), edges_(edges) {
  Place(this, place);
}

void DialogPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void DialogPanel::SetTextColor(const QColor& color) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, color);
  setPalette(colours);  // the labels on the panel follow
}

void DialogPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Zero edges, as the button pair's panel passes, give a plain fill in the button colour without
  // a bevel.
  if (edges_ != 0) {
    DrawEdge(painter, rect(), edges_, palette());
  } else {
    painter.fillRect(rect(), palette().color(QPalette::Button));
  }
  if (caption_.isEmpty()) return;
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

int InformEdges() {
  return kEdgeRaisedInner | kEdgeSunkenOuter;
}
int FooterEdges() {
  return kEdgeRaisedOuter | kEdgeSunkenInner;
}

void Place(QWidget* widget, const Rect& place) {
  widget->setGeometry(place.left, place.top, place.width, place.height);
}

QLabel* AddLabel(QWidget* parent, const QString& name, const std::string& text_cp1251,
                 const Rect& place) {
  auto* label = new QLabel(ToQString(text_cp1251), parent);
  label->setObjectName(name);
  Place(label, place);
  return label;
}

QFrame* AddSeparator(QWidget* parent, const QString& name, const Rect& place) {
  auto* line = new QFrame(parent);
  line->setObjectName(name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Place(line, place);
  return line;
}

ActionButtons AddActionButtons(QWidget* window, int left, int top) {
  // Two buttons of 75 with a gap of 10 fill the 160 exactly: the second starts at 85.
  auto* action = new DialogPanel(0, {left, top, 160, 25}, window);
  action->setObjectName("PL_Action");
  auto* accept = new TQorBtn(ToQString("Далее"_cp), action);
  accept->setObjectName("BN_Accept");
  accept->setGeometry(0, 0, 75, 25);
  accept->SetFontColor(GreenCaption());
  accept->setDefault(true);
  auto* cancel = new TQorBtn(ToQString("Выход"_cp), action);
  cancel->setObjectName("BN_Cancel");
  cancel->setGeometry(85, 0, 75, 25);
  cancel->SetFontColor(MaroonCaption());
  cancel->SetCancel(true);
  return {accept, cancel};
}

namespace {

class UnfocusedWheelFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    // True swallows the event, so an unfocused list never sees the turn; the cast holds because
    // the filter is installed on a widget.
    return !static_cast<QWidget*>(watched)->hasFocus();
  }
};

}  // namespace

void WheelStepsOnlyWhenFocused(QComboBox* list) {
  // With a policy that accepts the wheel, the turn itself could focus the list and so defeat the
  // filter's test.
  list->setFocusPolicy(Qt::StrongFocus);  // no focus from the wheel
  list->installEventFilter(new UnfocusedWheelFilter(list));
}

void SetUpDialog(QDialog* dialog, const QString& name, int width, int height) {
  dialog->setObjectName(name);
  dialog->setFont(DialogFontBold());
  dialog->setFixedSize(width, height);
  ApplyWindowGuard(dialog);
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  // The frame with its title bar is centred, because move() also places the frame. In an available
  // area of 1920 x 1040 at 0,0 a frame of 400 x 300 goes to 760,370.
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace kvizor
