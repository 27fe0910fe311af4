/*
 * Renders the custom buttons and message boxes in chosen states and saves each as an enlarged PNG
 * in one folder. Every button function runs a table of cases: it builds a Sheet, puts one control
 * on it, sets the state and saves the grab under the case's name. Message boxes are windows of
 * their own and are grabbed without a Sheet. A QApplication must exist before WriteGallery is
 * called, as widgets cannot be created without one.
 */
#include "gallery.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/qt/bin_btn.h"
#include "controls/qt/pic_btn.h"
#include "controls/qt/qor_btn.h"
#include "controls/qt/txt_btn.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "shell/qt/fonts.h"
#include "shell/qt/msg_box.h"

namespace kvizor::gallery {
namespace {

// A form holding one control, grabbed at a zoom so that pixels can be seen.
class Sheet {
 public:
  // The form owns the control placed on it through Qt's parent link, so callers create buttons
  // with plain new and the button goes when the Sheet does.
  explicit Sheet(QSize size) : form_(std::make_unique<QWidget>()) {
    form_->setFont(DialogFontBold());
    form_->resize(size);
  }
  QWidget* Form() { return form_.get(); }
  bool Save(const QDir& dir, const QString& name, int zoom = 3) {
    form_->show();
    // Lets the pending show, layout and focus events run first, so that the grab sees the control
    // in its final state.
    QApplication::processEvents();
    const QPixmap shot = form_->grab();
    // Fast transformation repeats pixels instead of blending them, so every source pixel becomes a
    // sharp zoom × zoom square; smoothing would blur the one-pixel edges.
    const QPixmap big =
        shot.scaled(shot.size() * zoom, Qt::KeepAspectRatio, Qt::FastTransformation);
    const bool saved = big.save(dir.filePath(name + QStringLiteral(".png")));
    if (!saved) QTextStream(stderr) << "cannot write " << name << "\n";
    return saved;
  }

 private:
  std::unique_ptr<QWidget> form_;
};

bool QorButtons(const QDir& dir) {
  struct Case {
    const char* name;
    QString caption;
    QColor color;
    bool enabled, pressed, focused;
  };
  const Case cases[] = {
      {"qor_normal", QStringLiteral("Далее"), GreenCaption(), true, false, false},
      {"qor_focused", QStringLiteral("Выход"), MaroonCaption(), true, false, true},
      {"qor_pressed", QStringLiteral("Далее"), GreenCaption(), true, true, true},
      {"qor_disabled", QStringLiteral("Отчёт"), Qt::black, false, false, false},
      {"qor_accel", QStringLiteral("&Отмена"), Qt::black, true, false, false},
  };
  bool ok = true;
  for (const Case& c : cases) {
    Sheet sheet(QSize(91, 31));
    auto* button = new TQorBtn(c.caption, sheet.Form());
    button->setGeometry(8, 3, 75, 25);
    button->setFont(DialogFontBold());
    button->SetFontColor(c.color);
    button->setEnabled(c.enabled);
    // Shown before the focus is asked for, because a hidden widget cannot take it yet; Save's own
    // call to show then changes nothing.
    sheet.Form()->show();
    if (c.focused) button->setFocus();
    // Sets only the pressed look; Qt emits neither pressed nor clicked for it.
    button->setDown(c.pressed);
    // The &= operator does not short-circuit, so a picture that cannot be written leaves the
    // result false but the remaining cases are still drawn.
    ok &= sheet.Save(dir, QString::fromLatin1(c.name));
  }
  return ok;
}

bool BinButtons(const QDir& dir) {
  struct Case {
    const char* name;
    bool chained, checked, enabled, focused, narrow;
  };
  const Case cases[] = {
      {"bin_check_off", false, false, true, false, false},
      {"bin_check_on", false, true, true, true, false},
      {"bin_check_disabled", false, true, false, false, false},
      {"bin_radio_off", true, false, true, false, false},
      {"bin_radio_on", true, true, true, true, false},
      {"bin_radio_disabled", true, true, false, false, false},
      {"bin_narrow", false, true, true, true, true},
  };
  bool ok = true;
  for (const Case& c : cases) {
    Sheet sheet(QSize(140, 25));
    auto* button = new TBinBtn(sheet.Form());
    // The narrow case leaves 20 pixels of width for the same caption that otherwise gets 130,
    // which shows how the button copes when its text cannot fit.
    button->setGeometry(4, 4, c.narrow ? 20 : 130, 17);
    button->SetCaption(QStringLiteral("&3 Ответ номер три"));
    button->SetChained(c.chained);
    button->SetChecked(c.checked);
    button->setEnabled(c.enabled);
    sheet.Form()->show();
    if (c.focused) button->setFocus();
    ok &= sheet.Save(dir, QString::fromLatin1(c.name));
  }
  return ok;
}

bool TxtButtons(const QDir& dir) {
  struct Case {
    const char* name;
    int state, image, left;
  };
  const Case cases[] = {
      {"txt_up", 0, 0, 4},          {"txt_down", 1, 0, 4},       {"txt_filled_up", 0, 1, 4},
      {"txt_filled_down", 1, 1, 4}, {"txt_filled_odd", 0, 1, 5},
  };
  bool ok = true;
  for (const Case& c : cases) {
    Sheet sheet(QSize(34, 27));
    auto* button = new TTxtBtn(sheet.Form());
    // The last case differs from "txt_filled_up" only in its left edge, 5 instead of 4, so
    // comparing the two files shows what an odd offset changes.
    button->setGeometry(c.left, 3, 25, 21);
    button->SetCaption(QStringLiteral("17"));
    button->SetImage(c.image);
    button->SetState(c.state);
    ok &= sheet.Save(dir, QString::fromLatin1(c.name), 4);
  }
  return ok;
}

bool PicButtons(const QDir& dir) {
  struct Case {
    const char* name;
    int image, state, align, order, space;
    QString caption;
  };
  const Case cases[] = {
      {"pic_mini_enabled", 11, 0, 1, 0, 0, {}},
      {"pic_mini_disabled", 10, 0, 1, 0, 0, {}},
      {"pic_less_pressed", 21, 1, 1, 0, 0, {}},
      {"pic_more", 31, 0, 1, 0, 0, {}},
      {"pic_maxi", 41, 0, 1, 0, 0, {}},
      {"pic_with_caption", 31, 0, 1, 1, 4, QStringLiteral("Далее")},
      {"pic_caption_left", 0, 0, 0, 0, 0, QStringLiteral("Текст")},
      {"pic_caption_right", 51, 0, 2, 0, 3, QStringLiteral("Шар")},
  };
  bool ok = true;
  for (const Case& c : cases) {
    Sheet sheet(QSize(80, 28));
    auto* button = new TPicBtn(sheet.Form());
    // Bevel and shift are the same for every case in this table, so differences between the files
    // come from the image, state and caption settings alone.
    button->setGeometry(4, 3, 72, 22);
    button->SetBevel(36);
    button->SetShift(2);
    button->SetImage(c.image);
    button->SetAlign(c.align);
    button->SetOrder(c.order);
    button->SetSpace(c.space);
    button->SetCaption(c.caption);
    button->SetState(c.state);
    ok &= sheet.Save(dir, QString::fromLatin1(c.name), 4);
  }
  // These images get a larger square button, disabled and with no caption, bevel or alignment set,
  // so they appear with the control's defaults. The file name carries the image number, as in
  // pic_image_50.png.
  for (int image : {1, 2, 3, 50}) {
    Sheet sheet(QSize(40, 40));
    auto* button = new TPicBtn(sheet.Form());
    button->setGeometry(4, 4, 32, 32);
    button->SetImage(image);
    button->setEnabled(false);
    ok &= sheet.Save(dir, QStringLiteral("pic_image_%1").arg(image), 4);
  }
  return ok;
}

bool MessageBoxes(const QDir& dir) {
  struct Case {
    const char* name;
    const char* text;
    int kind;
  };
  const Case cases[] = {
      {"box_info_short", "Тестирование завершено.", kInfoKind},
      {"box_question", "Прервать сеанс тестирования?", kQuestionKind},
      {"box_error_long",
       "Необходимо заполнить все поля анкеты, указав фамилию, имя и отчество полностью, "
       "без сокращений и лишних пробелов.",
       kErrorKind},
      {"box_error_detail", "Не могу сохранить файл\n/home/station/001-002.p", kErrorKind},
      {"box_trailing_feed", "Этот текст стоит в одной строке и не переносится по словам.\n",
       kInfoKind},
      {"box_three_buttons", "Сохранить изменения?", 3 | 0x20 | 0x200},
  };
  bool ok = true;
  for (const Case& c : cases) {
    // The literals are UTF-8 while the box is given CP1251, so the text is converted first.
    TFM_MsgBox box(Cp1251FromUtf8(c.text), c.kind);
    // Opened with show, which returns at once, so the box can be grabbed and hidden without anyone
    // pressing a button.
    box.show();
    QApplication::processEvents();
    const QPixmap shot = box.grab();
    const QString name = QString::fromLatin1(c.name);
    // Enlarged only twice, against three or four times for the buttons.
    const bool saved = shot.scaled(shot.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation)
                           .save(dir.filePath(name + QStringLiteral(".png")));
    if (!saved) QTextStream(stderr) << "cannot write " << name << "\n";
    ok &= saved;
    box.hide();
  }
  return ok;
}

}  // namespace

bool WriteGallery(const QDir& dir) {
  // Each group runs even when an earlier one failed, so one run writes as many pictures as it can
  // and false means that at least one is missing.
  bool ok = QorButtons(dir);
  ok &= BinButtons(dir);
  ok &= TxtButtons(dir);
  ok &= PicButtons(dir);
  ok &= MessageBoxes(dir);
  return ok;
}

}  // namespace kvizor::gallery
