/*
 * Lays out a fixed-size password box in pixel coordinates. It checks nothing itself: the buttons
 * just end it with accept or reject, and the typed text stays in the public Password field for the
 * caller to read.
 */
#include "shell/qt/password_dlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/guarded.h"
#include "shell/qt/fonts.h"

namespace kvizor {

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Выход"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFont(DialogFont());
  setFixedSize(233, 93);

  Label1 = new QLabel(QStringLiteral("Введите пароль для выхода"), this);
  Label1->move(8, 9);
  Label1->adjustSize();

  Password = new QLineEdit(this);
  Password->setGeometry(8, 27, 217, 21);
  Password->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk, so this replaces the style's own mask character.
  Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setGeometry(70, 59, 75, 25);
  OKBtn->setDefault(true);
  GuardedConnect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setGeometry(150, 59, 75, 25);
  GuardedConnect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  // Needs the fixed size set above: rect() is then 233 by 93, its centre is (116, 46), and the box
  // starts that far left of and above the screen's centre.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Password->setFocus();
}

}  // namespace kvizor
