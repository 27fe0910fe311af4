#pragma once
// What the data-entry windows (registration, questionnaire) share around
// their view: the bottom row of the session footer and "Далее"/"Выход",
// the footer text the logic writes, and closing with the logic's verdict.
#include <QDialog>
#include <string>

#include "dialogs/qt/dialog_parts.h"
#include "platform/qt/qt_text.h"

namespace kvizor {

template <typename View>
class FormDialog : public QDialog, protected View {
 protected:
  explicit FormDialog(QWidget* parent) : QDialog(parent) {}

  // The footer at the left of the bottom row and the button pair at
  // `action_left`; the caller connects the buttons.
  ActionButtons AddBottomRow(int action_left, int bottom_row_top) {
    footer_ = new DialogPanel(FooterEdges(), {9, bottom_row_top, 107, 25}, this);
    footer_->setObjectName("PL_Footer");
    return AddActionButtons(this, action_left, bottom_row_top);
  }

  void ShowFooter(const std::string& text) override { footer_->SetCaption(ToQString(text)); }
  void Close(bool accepted) override { done(accepted ? QDialog::Accepted : QDialog::Rejected); }

 private:
  DialogPanel* footer_ = nullptr;
};

}  // namespace kvizor
