#pragma once
// The one way in which messages, questions and errors reach the examinee.
// The core calls these; the window side installs the presenter that shows the
// real box, and tests install one that answers from a script.
#include <string>

namespace kvizor {

// Box kinds: buttons in bits 0-3, picture in 4-7, preselected button in 8-11.
inline constexpr int kInfoKind = 64;       // Да alone, information picture
inline constexpr int kQuestionKind = 292;  // Да and Нет, question picture, Нет preselected
inline constexpr int kErrorKind = 16;      // Да alone, error picture

// Results of the buttons.
inline constexpr int kResultYes = 6;     // Да
inline constexpr int kResultNo = 7;      // Нет
inline constexpr int kResultCancel = 2;  // Отмена

class BoxPresenter {
 public:
  virtual ~BoxPresenter() = default;
  // Shows the box modally and returns the result of the button pressed.
  virtual int Present(const std::string& text_cp1251, int kind) = 0;
};

// Puts a presenter in force; nullptr removes it (boxes then answer Нет for a
// question and Да otherwise, without showing anything).
void SetBoxPresenter(BoxPresenter* presenter);
BoxPresenter* CurrentBoxPresenter();

// Sounds the error signal, then shows the box.
int ShowBox(const std::string& text_cp1251, int kind);
int InfoBox(const std::string& text_cp1251);
int AskBox(const std::string& text_cp1251);
int ErrorBox(const std::string& text_cp1251);

// The error signal (a short 500 Hz tone where the desktop can play one).
void SignalBeep();

}  // namespace kvizor
