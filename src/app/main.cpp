// The station program: the launcher stays on screen between sessions and
// ends the program only with the exit password or a close request from
// outside.
#include "app/qt_stage_windows.h"
#include "app/session_hooks.h"
#include "platform/files.h"
#include "platform/qt/pulse_beeper.h"
#include "shell/launcher.h"
#include "shell/qt/application.h"
#include "shell/qt/desktop.h"
#include "shell/qt/msg_box.h"
#include "shell/session.h"

int main(int argc, char** argv) {
  // Staying on top, centring, the layout hook and the blocked-click watch
  // need X11; under Wayland the station runs through XWayland. A platform
  // the user chose explicitly is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  kvizor::KvizorApplication app(argc, argv);
  // Between the windows of a session none may be visible for a moment; only
  // the launcher ends the program.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  kvizor::InstallSignalBeeper();
  kvizor::InstallQtBoxPresenter();
  kvizor::RegisterStationHooks();

  kvizor::WarnOfMixedIniEncoding(kvizor::CurrentDir());
  kvizor::QtStageWindows windows;
  kvizor::TFM_Desktop desktop([&windows] { kvizor::RunSession(windows); },
                              kvizor::ReadExitPassword(kvizor::CurrentDir()));
  desktop.exec();
  kvizor::UnregisterStationHooks();
  return 0;
}
