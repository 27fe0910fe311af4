#pragma once
// TFM_Desktop: the launcher. It stays on top between sessions, shows the
// statistics and the jumping logo, starts a session with "Квизор" and ends
// the program only with the exit password or on a close request from
// outside.
#include <QDialog>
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

class TFM_Desktop : public QDialog {
  Q_OBJECT
 public:
  // `run_session` runs one whole session; `exit_password` is the password
  // that ends the program.
  TFM_Desktop(std::function<void()> run_session, std::string exit_password,
              QWidget* parent = nullptr);

  const LauncherState& State() const { return state_; }
  bool ExitGranted() const { return exit_granted_; }

  QFrame* Bevel1;
  QLabel* Logo;
  QGroupBox* GroupBox1;
  QLabel* LbRuns;
  QLabel* LbExits;
  QLabel* Label5;
  QLabel* Label6;
  QPushButton* Btn_Start;
  QPushButton* Btn_Exit;
  QTimer* Timer1;

  void Btn_StartClick();
  void Btn_ExitClick();
  void Timer1Timer();

 public slots:
  // Escape and other rejections do not close the launcher.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildStatistics();

  std::function<void()> run_session_;
  LauncherState state_;
  bool exit_granted_ = false;
  std::mt19937 random_;
};

// The local time in the long time form, such as 9:05:07.
QString LongTimeText();

}  // namespace kvizor
