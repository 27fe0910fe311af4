#include "shell/qt/desktop.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"
#include "shell/qt/fonts.h"
#include "shell/qt/password_dlg.h"
#include "storage/station_share.h"

namespace kvizor {
namespace {

QFrame* Bevel(QWidget* parent, int x, int y, int w, int h, QFrame::Shadow shadow) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(QFrame::Panel | shadow);
  frame->setLineWidth(1);
  frame->setGeometry(x, y, w, h);
  return frame;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// A value label in its sunken frame, bold in its colour.
QLabel* Value(QWidget* parent, QRect frame, QPoint at, const QColor& colour) {
  Bevel(parent, frame.x(), frame.y(), frame.width(), frame.height(), QFrame::Sunken);
  auto* label = new QLabel(parent);
  label->setFont(DialogFontBold());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setGeometry(at.x(), at.y(), frame.right() - at.x(), 13);
  return label;
}

}  // namespace

QString LongTimeText() {
  const LocalTime now = CurrentClock().Now();
  return QStringLiteral("%1:%2:%3")
      .arg(now.hour)
      .arg(now.minute, 2, 10, QLatin1Char('0'))
      .arg(now.second, 2, 10, QLatin1Char('0'));
}

TFM_Desktop::TFM_Desktop(std::function<void()> run_session, std::string exit_password,
                         const LauncherRules& rules, QWidget* parent)
    : QWidget(parent),
      run_session_(std::move(run_session)),
      state_(std::move(exit_password), rules),
      random_(std::random_device{}()) {
  setWindowTitle(QStringLiteral("Десктоп"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowIcon(QIcon(QStringLiteral(":/launcher/logo.xpm")));
  setFont(DialogFont());
  setFixedSize(447, 169);
  setAutoFillBackground(true);

  Bevel1 = Bevel(this, 8, 8, 249, 153, QFrame::Raised);
  Logo = new QLabel(this);
  Logo->setGeometry(120, 72, 33, 33);
  Logo->setPixmap(QPixmap(QStringLiteral(":/launcher/logo.xpm")));

  BuildStatistics();
  LbWaiting = new QLabel(this);
  LbWaiting->setGeometry(16, 140, 233, 16);
  LbWaiting->setStyleSheet(QStringLiteral("color: #800000"));

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  GuardedConnect(Timer1, &QTimer::timeout, this, &TFM_Desktop::Timer1Timer);
  Timer1->start();

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TFM_Desktop::BuildStatistics() {
  GroupBox1 = new QGroupBox(QStringLiteral("Статистика"), this);
  GroupBox1->setGeometry(264, 2, 177, 160);
  const QColor grey(0x80, 0x80, 0x80), maroon(0x80, 0x00, 0x00);

  Label(GroupBox1, QStringLiteral("Кол-во запусков"), 8, 22);
  LbRuns = Value(GroupBox1, {136, 18, 33, 17}, {138, 21}, grey);
  LbRuns->setText(QStringLiteral("0"));
  Label(GroupBox1, QStringLiteral("Кол-во попыток выхода"), 8, 48);
  LbExits = Value(GroupBox1, {136, 46, 33, 17}, {138, 48}, grey);
  LbExits->setText(QStringLiteral("0"));
  Label(GroupBox1, QStringLiteral("Время запуска"), 8, 76);
  Label5 = Value(GroupBox1, {93, 74, 68, 17}, {96, 76}, grey);
  Label(GroupBox1, QStringLiteral("Текущее время"), 8, 100);
  Label6 = Value(GroupBox1, {93, 98, 68, 17}, {96, 100}, maroon);
  Label5->setText(LongTimeText());
  Label6->setText(Label5->text());

  Btn_Start = new QPushButton(QStringLiteral("Квизор"), GroupBox1);
  Btn_Start->setGeometry(8, 128, 73, 24);
  GuardedConnect(Btn_Start, &QPushButton::clicked, this, &TFM_Desktop::Btn_StartClick);
  Btn_Exit = new QPushButton(QStringLiteral("Выход"), GroupBox1);
  Btn_Exit->setGeometry(96, 128, 73, 24);
  GuardedConnect(Btn_Exit, &QPushButton::clicked, this, &TFM_Desktop::Btn_ExitClick);
}

void TFM_Desktop::Timer1Timer() {
  Label6->setText(LongTimeText());
  LbWaiting->setText(ToQString(WaitingSessionsText(TheStationShare().writer.WaitingSessions())));
  const LogoPlace place = NextLogoPlace(random_);
  Logo->move(place.left, place.top);
  Logo->repaint();
}

void TFM_Desktop::Btn_StartClick() {
  hide();
  state_.CountStart();
  LbRuns->setText(QString::number(state_.RunCount()));
  run_session_();
  // The style caches pixmaps per palette, and every session's windows bring
  // palettes of their own: without this the cache would grow by about
  // 100 KiB a session up to its limit of 10 MiB.
  QPixmapCache::clear();
  show();
  raise();
  activateWindow();
}

void TFM_Desktop::Btn_ExitClick() {
  if (state_.ExitShut()) return;
  TPasswordDlg dialog(this);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // A character CP1251 lacks can be in no password.
  const auto typed = TryCp1251FromUtf8(dialog.Password->text().toStdString());
  if (state_.TryExit(accepted && typed, typed.value_or(""))) {
    exit_granted_ = true;
    EndLoop(kExitGranted);
    return;
  }
  LbExits->setText(QString::number(state_.ExitCount()));
}

void TFM_Desktop::closeEvent(QCloseEvent* event) {
  if (exit_granted_) return;
  event->ignore();
  // In the exam session the examinee could send one (a key of a window
  // manager left in its stock setup, a client on the display): only the
  // exit password and the session's own signals end the station there.
  if (state_.ExamSession()) return;
  // Elsewhere a close request from outside ends the program, but through
  // the launcher's own loop rather than by closing the window under it.
  QTimer::singleShot(0, this, [this] { EndLoop(kClosedFromOutside); });
}

void TFM_Desktop::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); });
}

TFM_Desktop::Outcome TFM_Desktop::exec() {
  show();
  return static_cast<Outcome>(loop_.exec());
}

void TFM_Desktop::EndLoop(Outcome outcome) {
  hide();
  loop_.exit(outcome);
}

}  // namespace kvizor
