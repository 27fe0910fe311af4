#pragma once
// TFM_MsgBox: the one modal box through which messages, questions and errors
// reach the examinee, and the presenter that the core's ShowBox calls.
#include <QDialog>
#include <QLabel>
#include <string>

#include "controls/qt/pic_btn.h"
#include "controls/qt/qor_btn.h"
#include "platform/boxes.h"

namespace kvizor {

class TFM_MsgBox : public QDialog {
  Q_OBJECT

 public:
  // Builds the box for a CP1251 text and a kind (buttons, picture and
  // preselected button fields); exec() returns the result of the button
  // pressed (6 Да, 7 Нет, 2 Отмена).
  TFM_MsgBox(const std::string& text_cp1251, int kind, QWidget* parent = nullptr);

  QLabel* LL_Msg;
  TPicBtn* PB_Img;
  TQorBtn* BN_1;
  TQorBtn* BN_2;
  TQorBtn* BN_3;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TQorBtn* focused_ = nullptr;
};

// Shows every box as a TFM_MsgBox, centred on the screen.
class QtBoxPresenter final : public BoxPresenter {
 public:
  int Present(const std::string& text_cp1251, int kind) override;
};

// Puts the real message box in force for ShowBox and its kin.
void InstallQtBoxPresenter();

// The caption of every box: the application's display name.
QString BoxCaption();

}  // namespace kvizor
