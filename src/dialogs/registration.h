#pragma once
// The check-and-write logic of the registration windows, against a view.
#include <string>

#include "dialogs/registration_form.h"

namespace kvizor {

class TMaster;

// What the logic needs of a registration window.
class RegistrationView {
 public:
  virtual ~RegistrationView() = default;
  virtual std::string Text(RegField field) const = 0;  // CP1251
  virtual int ChosenIndex(RegField field) const = 0;   // -1 when nothing is chosen
  virtual void SelectAll(RegField field) = 0;
  virtual void Focus(RegField field) = 0;
  virtual void ShowHeader(const std::string& subject, const std::string& comment) = 0;
  virtual void ShowFooter(const std::string& text) = 0;
  virtual void Close(bool accepted) = 0;
};

// The header texts a variant shows for a bank's subject and comment.
std::string SubjectText(const RegistrationVariant& variant, int subject);
std::string CommentText(const RegistrationVariant& variant, const std::string& comment);

class RegistrationLogic {
 public:
  RegistrationLogic(const RegistrationVariant& variant, TMaster& master, RegistrationView& view)
      : variant_(variant), master_(master), view_(view) {}

  void Create();
  void AcceptClick();  // "Далее" and Enter
  void CancelClick();  // "Выход" and Escape

 private:
  void CheckAndWrite(const FieldRule& rule);
  void WriteChoice(const FieldRule& rule);
  [[noreturn]] void RefuseText(RegField field);

  const RegistrationVariant& variant_;
  TMaster& master_;
  RegistrationView& view_;
};

}  // namespace kvizor
