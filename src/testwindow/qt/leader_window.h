#pragma once
// TFM_Leader: the window in which the test is taken. It draws the controls,
// forwards the timer, clicks, keys and activation changes to TLeader and
// shows what the logic tells it.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

#include "testwindow/leader.h"
#include "testwindow/leader_view.h"

class QLineEdit;
class QScrollArea;
class QTimer;

namespace kvizor {

class BevelPanel;
class TaskImage;
class TBinBtn;
class TPicBtn;
class TQorBtn;
class TTxtBtn;

class TFM_Leader : public QDialog, private LeaderView {
  Q_OBJECT

 public:
  // Builds the window and opens the test; the window may have ended (closed
  // itself) when the constructor returns.
  explicit TFM_Leader(TMaster& master, QWidget* parent = nullptr);
  ~TFM_Leader() override;

  bool Ended() const { return leader_.Ended(); }
  TLeader& Logic() { return leader_; }

  // The controls, by their names, for tests and screenshots.
  BevelPanel* PL_File = nullptr;
  BevelPanel* PL_Time = nullptr;
  BevelPanel* RB_Answ = nullptr;
  BevelPanel* CB_Answ = nullptr;
  std::array<TBinBtn*, kAnswerButtons> RB_Ans{};
  std::array<TBinBtn*, kAnswerButtons> CB_Ans{};
  QLineEdit* ET_Answ = nullptr;
  QWidget* PL_Will = nullptr;
  TQorBtn* BN_Move = nullptr;
  TQorBtn* BN_Exit = nullptr;
  QScrollArea* SX_Task = nullptr;
  TaskImage* IM_Task = nullptr;
  QWidget* PL_Jump = nullptr;
  TPicBtn* PB_Mini = nullptr;
  TPicBtn* PB_Less = nullptr;
  TPicBtn* PB_More = nullptr;
  TPicBtn* PB_Maxi = nullptr;
  std::array<TTxtBtn*, kJumpButtons> TB{};
  QTimer* Timer = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  void BuildTopBar();
  void BuildAnswerPanel(BevelPanel*& panel, std::array<TBinBtn*, kAnswerButtons>& buttons,
                        bool radio);
  void BuildTaskArea();
  void BuildJumpBar();
  // The bars keep their heights across the window; the task area fills the rest.
  void LayOut();
  void ApplyPanel(bool radio, const AnswerPanel& panel);
  bool FilterEvent(QObject* watched, QEvent* event);
  bool FilterKey(QObject* watched, QEvent* event);
  // A filled window goes back over the whole screen when moved away.
  void KeepFilled();
  bool AnswerButtonOf(QObject* object, bool& radio, int& index) const;

  // LeaderView
  void ShowSessionName(const std::string& text) override;
  void ShowClock(const std::string& text) override;
  void ShowCaption(const std::string& text) override;
  void EnableMove(bool enabled) override;
  void ShowJumpPanel(bool shown) override;
  void ShowJumpBar(const JumpBarLook& look) override;
  void FocusButtons() override;
  void ShowAnswer(const AnswerSetup& setup) override;
  void ShowAnswerPanel(bool radio, const AnswerPanel& panel, int focus_button) override;
  void ClearPicture() override;
  void ShowPicture(const RgbaImage& image) override;
  bool Scroll(ScrollStep step) override;
  void CloseWindow() override;
  bool IsActive() override;
  WindowRect Geometry() override;
  WindowRect ScreenRect() override;
  bool PlaceWindow(const WindowRect& rect) override;
  void BringToTop() override;

  TLeader leader_;
  bool closing_ = false;
};

// Creates TFM_Leader for the running session and shows it modally unless it
// closed itself while opening (a resumed session past its time limit).
void ShowTestWindow();

}  // namespace kvizor
