/*
 * Declares the window with the session's figures, which is at once the dialog and the view that
 * ResultLogic writes to. The logic works through the private overrides, and the exit slot hands
 * clicks back to it.
 */
#pragma once
#include <QDialog>

#include "dialogs/result.h"

class QLineEdit;
class QPlainTextEdit;

namespace kvizor {

class DialogPanel;
class TMaster;

// TFM_Resume: the figures of the session that just ended.
class ResultWindow final : public QDialog, private ResultView {
  Q_OBJECT

 public:
  explicit ResultWindow(const TMaster& master, QWidget* parent = nullptr);

 public slots:
  void BN_ExitClick() { logic_.ExitClick(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // MO_MemoKeyDown
  void showEvent(QShowEvent* event) override;

 private:
  QPlainTextEdit* AddMemo(QWidget* inform, const char* name, int top);

  bool TabAlignment() const override;
  void SetCaption(const std::string& caption) override;
  void ShowHeader(const std::string& subject, const std::string& comment) override;
  void SetInformMaroon(bool maroon) override;
  void ShowLines(const ResultLines& lines) override;
  void ShowFooter(const std::string& text) override;
  void Close() override;

  ResultLogic logic_;
  // Null until the constructor builds the controls.
  QLineEdit* subject_ = nullptr;
  QLineEdit* comment_ = nullptr;
  DialogPanel* inform_ = nullptr;
  DialogPanel* footer_ = nullptr;
  // Ordered as ShowLines fills them: clip, time, mark, ball; Qt deletes them with their parent
  // panel.
  QPlainTextEdit* memos_[4] = {};
};

// Shows TFM_Resume modally.
void ShowResultWindow();

}  // namespace kvizor
