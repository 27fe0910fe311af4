#pragma once
// TFM_Desktop: the launcher. It stays on top between sessions, shows the
// statistics and the jumping logo, starts a session with "Квизор" and ends
// the program only with the exit password or, outside the exam session, on a
// close request from outside.
//
// It is a plain window with a loop of its own rather than a dialog: a dialog
// ends its exec() loop when it is hidden, and the launcher hides for every
// session.
#include <QEventLoop>
#include <QWidget>
#include <functional>
#include <random>

#include "shell/launcher.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kvizor {

class TPasswordDlg;

class TFM_Desktop : public QWidget {
  Q_OBJECT
 public:
  // `run_session` runs one whole session; `exit_password` is the password
  // that ends the program; `rules` what the exam session changes.
  TFM_Desktop(std::function<void()> run_session, std::string exit_password,
              const LauncherRules& rules = {}, QWidget* parent = nullptr);

  // How the launcher's loop ended.
  enum Outcome { kClosedFromOutside = 0, kExitGranted = 1 };

  // Shows the launcher and runs its loop until the exit password is given
  // or, outside the exam session, a close request comes from outside.
  Outcome exec();

  const LauncherState& State() const { return state_; }
  bool ExitGranted() const { return exit_granted_; }

  QFrame* Bevel1;
  QLabel* Logo;
  QGroupBox* GroupBox1;
  QLabel* LbRuns;
  QLabel* LbExits;
  QLabel* Label5;
  QLabel* Label6;
  // Records that still wait for the protocol folder.
  QLabel* LbWaiting;
  QPushButton* Btn_Start;
  QPushButton* Btn_Exit;
  QTimer* Timer1;

  void Btn_StartClick();
  void Btn_ExitClick();
  void Timer1Timer();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The launcher stays on screen: a minimise request is undone.
  void changeEvent(QEvent* event) override;

 private:
  void BuildStatistics();
  void EndLoop(Outcome outcome);

  std::function<void()> run_session_;
  LauncherState state_;
  bool exit_granted_ = false;
  QEventLoop loop_;
  std::mt19937 random_;
};

// The local time in the long time form, such as 9:05:07.
QString LongTimeText();

}  // namespace kvizor
