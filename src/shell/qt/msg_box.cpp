/*
 * Shows a text as a modal dialog with one to three buttons and returns the result of the dialog's
 * run. Present builds a TFM_MsgBox and executes it; the constructor prepares the text, measures it
 * in the dialog's font and takes button positions, visibility and focus from LayOutMsgBox.
 * Centring and setting the focus wait for showEvent.
 */
#include "shell/qt/msg_box.h"

#include <QApplication>
#include <QScreen>

#include "platform/qt/qt_text.h"
#include "shell/msgbox_layout.h"
#include "shell/qt/fonts.h"
#include "shell/qt/window_guard.h"

namespace kvizor {
namespace {

QRect ToQRect(const BoxRect& r) {
  return QRect(r.left, r.top, r.width, r.height);
}

// The label's size for its prepared text: wrapping at the design width, or
// grown to the text on its own lines.
QSize MeasureLabel(const QFont& font, const MsgBoxText& text) {
  const QFontMetrics metrics(font);
  const QString shown = ToQString(text.text);
  if (text.wraps) {
    const QRect bounds = metrics.boundingRect(QRect(0, 0, kMsgBoxLabel.width, 100000),
                                              Qt::TextWordWrap | Qt::AlignLeft, shown);
    // The lower bound of one line height keeps an empty text from giving a label of no height.
    return QSize(kMsgBoxLabel.width, std::max(bounds.height(), metrics.height()));
  }
  // The rectangle is so large that only the text's own line feeds break lines.
  const QRect bounds = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, shown);
  return QSize(bounds.width(), std::max(bounds.height(), metrics.height()));
}

TQorBtn* MakeButton(QWidget* parent, const QString& caption, int result, const QColor& color) {
  auto* button = new TQorBtn(caption, parent);
  button->SetFontColor(color);
  button->SetModalResult(result);
  // Provisional: the constructor sets the flag again for each button from the layout.
  button->SetCancel(true);
  return button;
}

}  // namespace

QString BoxCaption() {
  return QStringLiteral("Квизор");
}

TFM_MsgBox::TFM_MsgBox(const std::string& text_cp1251, int kind, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(BoxCaption());
  // Has to come before the measuring below, which uses font(); the label inherits the same font,
  // so the measured size fits it.
  setFont(DialogFontBold());
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  const MsgBoxText text = PrepareMsgBoxText(text_cp1251);
  const QSize label_size = MeasureLabel(font(), text);
  const MsgBoxLayout layout = LayOutMsgBox(kind, label_size.width(), label_size.height());

  LL_Msg = new QLabel(ToQString(text.text), this);
  // Keeps Qt from rendering a message that resembles markup as rich text.
  LL_Msg->setTextFormat(Qt::PlainText);
  LL_Msg->setWordWrap(text.wraps);
  LL_Msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LL_Msg->setGeometry(ToQRect(layout.label));

  PB_Img = new TPicBtn(this);
  PB_Img->setGeometry(ToQRect(kMsgBoxPicture));
  PB_Img->SetImage(layout.picture);
  PB_Img->setEnabled(false);

  BN_1 = MakeButton(this, QStringLiteral("Да"), kResultYes, GreenCaption());
  BN_2 = MakeButton(this, QStringLiteral("Нет"), kResultNo, MaroonCaption());
  BN_3 = MakeButton(this, QStringLiteral("Отмена"), kResultCancel, Qt::black);
  TQorBtn* buttons[] = {BN_1, BN_2, BN_3};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->setGeometry(ToQRect(layout.buttons[i]));
    buttons[i]->setVisible(layout.visible[i]);
    buttons[i]->SetCancel(layout.cancel[i]);
  }
  // Overrides the green given by MakeButton when Да is the only button.
  if (layout.first_in_window_font) BN_1->SetFontColor(Qt::black);
  focused_ = buttons[layout.focused];

  resize(layout.client_width, layout.client_height);
  ApplyWindowGuard(this);
}

void TFM_MsgBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The frame includes the title bar, and move() positions the frame's corner, so the window is
    // centred as a whole.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  focused_->setFocus(Qt::OtherFocusReason);
}

int QtBoxPresenter::Present(const std::string& text_cp1251, int kind) {
  // Taking the active modal window as parent keeps the box above it; with none active the parent
  // is null.
  TFM_MsgBox box(text_cp1251, kind, QApplication::activeModalWidget());
  return box.exec();
}

void InstallQtBoxPresenter() {
  // Static because SetBoxPresenter receives its address: the object outlives this call, and
  // repeated calls pass the same one.
  static QtBoxPresenter presenter;
  SetBoxPresenter(&presenter);
}

}  // namespace kvizor
