#pragma once
// The logic of the result window, against a view.
#include <string>

namespace kvizor {

class TMaster;

// One line of a result memo: "%.3d из %.3d  ( %.3d%% )" with a total, "%.3d"
// without, empty when not shown. With tab alignment the blanks and the zeros
// that pad a number become tabs, so the padding turns into blank columns.
std::string FormatResultLine(int value, int total, bool show, bool with_total, bool tab_aligned);

struct ResultLines {
  std::string clip, time, mark, ball;  // CP1251
};

class ResultView {
 public:
  virtual ~ResultView() = default;
  // True when every memo took the tab stop.
  virtual bool TabAlignment() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowHeader(const std::string& subject, const std::string& comment) = 0;
  // Fewer tasks presented than the bank has: the information panel turns maroon.
  virtual void SetInformMaroon(bool maroon) = 0;
  virtual void ShowLines(const ResultLines& lines) = 0;
  virtual void ShowFooter(const std::string& text) = 0;
  virtual void Close() = 0;
};

class ResultLogic {
 public:
  ResultLogic(const TMaster& master, ResultView& view) : master_(master), view_(view) {}

  void Create();
  void ExitClick();  // "Выход", Enter, and Escape in a memo

 private:
  const TMaster& master_;
  ResultView& view_;
};

}  // namespace kvizor
