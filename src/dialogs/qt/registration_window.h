/*
 * Declares the registration window, which is both the dialog on screen and the view its logic
 * works on. Button slots pass clicks to logic_, and logic_ reaches the form's fields through the
 * private overrides, which look them up in controls_.
 */
#pragma once
#include <map>

#include "dialogs/qt/form_dialog.h"
#include "dialogs/registration.h"

class QLineEdit;
class QComboBox;

namespace kvizor {

class TMaster;

// TFM_Reg000 .. TFM_Reg004: one window built from the variant's description.
class RegistrationWindow final : public FormDialog<RegistrationView> {
  Q_OBJECT

 public:
  RegistrationWindow(const RegistrationVariant& variant, TMaster& master,
                     QWidget* parent = nullptr);

  QWidget* Control(RegField field) const { return controls_.at(field); }

 public slots:
  void BN_AcceptClick() { logic_.AcceptClick(); }
  void BN_CancelClick() { logic_.CancelClick(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildHeader();
  void BuildField(QWidget* inform, const FieldPlacement& placement);

  std::string Text(RegField field) const override;
  int ChosenIndex(RegField field) const override;
  void SelectAll(RegField field) override;
  void Focus(RegField field) override;
  void ShowHeader(const std::string& subject, const std::string& comment) override;

  QLineEdit* Edit(RegField field) const;
  QComboBox* List(RegField field) const;

  // Held by reference and read again in showEvent, so the variant must outlive the window.
  const RegistrationVariant& variant_;
  RegistrationLogic logic_;
  QLineEdit* subject_ = nullptr;
  QLineEdit* comment_ = nullptr;
  // Filled by BuildField and read with at, so a field the variant lacks throws.
  std::map<RegField, QWidget*> controls_;
};

// Shows TFM_Reg000 .. TFM_Reg004 for the bank's Formular value, modally.
void ShowRegistrationWindow(int formular);

}  // namespace kvizor
