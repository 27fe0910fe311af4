#pragma once
#include <QDialog>

#include "dialogs/questionnaire.h"

namespace kvizor {

class DialogPanel;
class TMaster;

// TFM_Que001, TFM_Que002, TFM_Que003, built from the window's description.
class QuestionnaireDialog final : public QDialog, private QuestionnaireView {
  Q_OBJECT

 public:
  QuestionnaireDialog(const QuestionnaireWindow& window, TMaster& master,
                      QWidget* parent = nullptr);

 public slots:
  void BN_AcceptClick() { logic_.AcceptClick(); }
  void BN_CancelClick() { logic_.CancelClick(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ChoiceList* FindList(const std::string& name) override;
  void ShowFooter(const std::string& text) override;
  void Close(bool accepted) override;

  QuestionnaireLogic logic_;
  DialogPanel* footer_ = nullptr;
  std::unique_ptr<ChoiceList> found_;
};

// Shows TFM_Que001 (1), TFM_Que002 (2) or TFM_Que003 (3) modally.
void ShowQuestionnaireWindow(int number);

}  // namespace kvizor
