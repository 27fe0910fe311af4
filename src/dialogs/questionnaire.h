#pragma once
// The logic of the questionnaire windows, against a view.
#include <string>

#include "dialogs/questionnaire_form.h"

namespace kvizor {

class TMaster;

// A list of the window as the logic sees it.
class ChoiceList {
 public:
  virtual ~ChoiceList() = default;
  virtual int ChosenIndex() const = 0;  // -1 when nothing is chosen
  virtual void Focus() = 0;
};

class QuestionnaireView {
 public:
  virtual ~QuestionnaireView() = default;
  // The list control of that name, or nullptr when the window has none.
  virtual ChoiceList* FindList(const std::string& name) = 0;
  virtual void ShowFooter(const std::string& text) = 0;
  virtual void Close(bool accepted) = 0;
};

class QuestionnaireLogic {
 public:
  QuestionnaireLogic(const QuestionnaireWindow& window, TMaster& master, QuestionnaireView& view)
      : window_(window), master_(master), view_(view) {}

  void Create();
  void AcceptClick();  // "Далее" and Enter
  void CancelClick();  // "Выход" and Escape

 private:
  const QuestionnaireWindow& window_;
  TMaster& master_;
  QuestionnaireView& view_;
};

}  // namespace kvizor
