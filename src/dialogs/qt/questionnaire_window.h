#pragma once
#include <memory>

#include "dialogs/qt/form_dialog.h"
#include "dialogs/questionnaire.h"

namespace kvizor {

class TMaster;

// TFM_Que001, TFM_Que002, TFM_Que003, built from the window's description.
class QuestionnaireDialog final : public FormDialog<QuestionnaireView> {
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

  QuestionnaireLogic logic_;
  std::unique_ptr<ChoiceList> found_;
};

// Shows TFM_Que001 (1), TFM_Que002 (2) or TFM_Que003 (3) modally.
void ShowQuestionnaireWindow(int number);

}  // namespace kvizor
