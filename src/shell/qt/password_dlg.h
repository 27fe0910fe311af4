#pragma once
// TPasswordDlg: asks the exit password; OK (Enter) accepts, Cancel (Escape)
// rejects.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvizor {

class TPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPasswordDlg(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Password;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

}  // namespace kvizor
