#pragma once
// TFM_Choice: the session login window. It draws the controls and forwards
// their events to LoginLogic, which does all the checking.
#include <QDialog>
#include <memory>

#include "dialogs/login.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace kvizor {

class TQorBtn;

class TFM_Choice : public QDialog, private LoginView {
  Q_OBJECT
 public:
  TFM_Choice(TMaster& master, LoginPlaces places, QWidget* parent = nullptr);
  ~TFM_Choice() override;

  QFrame* PL_Inform;
  QLabel* ST_Test;
  QComboBox* CB_Test;
  QLabel* ST_Pass;
  QLineEdit* ET_Pass;
  QLabel* ST_Host;
  QLineEdit* ET_Host;
  QLabel* ST_User;
  QLineEdit* ET_User;
  QFrame* PL_Footer;
  TQorBtn* BN_Report;
  QFrame* PL_Action;
  TQorBtn* BN_Accept;
  TQorBtn* BN_Cancel;

 private:
  void BuildInform();
  void BuildButtons();
  QLineEdit* Field(LoginField field) const;
  QWidget* Control(LoginControl control) const;

  // LoginView
  void AddTest(const std::string& name) override;
  int SelectedTest() const override;
  void SelectTest(int index) override;
  std::string Text(LoginField field) const override;
  void SetText(LoginField field, const std::string& text) override;
  void Focus(LoginControl control) override;
  void SelectAll(LoginField field) override;
  void SetWaitCursor(bool wait) override;
  void EmptyClipboard() override;
  void Close(bool accepted) override;

  LoginLogic logic_;
};

// Shows the login window of a session modally and destroys it.
void ShowLoginWindow();

}  // namespace kvizor
