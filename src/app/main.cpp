// The station program: the launcher stays on screen between sessions and
// ends the program only with the exit password or, outside the exam session,
// a close request from outside.
#include "app/qt_stage_windows.h"
#include "app/session_hooks.h"
#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/qt/pulse_beeper.h"
#include "shell/display_scale.h"
#include "shell/exam_session.h"
#include "shell/launcher.h"
#include "shell/qt/application.h"
#include "shell/qt/desktop.h"
#include "shell/qt/msg_box.h"
#include "shell/session.h"
#include "storage/exit_brake.h"
#include "storage/shadow_copy.h"
#include "storage/station_share.h"

#include <chrono>
#include <cstdlib>

int main(int argc, char** argv) {
  const kvizor::StartMode mode = kvizor::ReadStartMode(argc, argv);
  // Staying on top, centring, the layout hook and the blocked-click watch
  // need X11; under Wayland the station runs through XWayland. A platform
  // the user chose explicitly is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // Larger print: Qt takes its scale factor only before the application
  // exists, and then enlarges every window, font and picture alike.
  const kvizor::DisplayScale scale = kvizor::ReadDisplayScale(kvizor::CurrentDir());
  if (scale.factor != 1) qputenv("QT_SCALE_FACTOR", QByteArray::number(scale.factor));
  kvizor::KvizorApplication app(argc, argv);
  // Between the windows of a session none may be visible for a moment; only
  // the launcher ends the program.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  kvizor::InstallSignalBeeper();
  kvizor::InstallQtBoxPresenter();

  // In the exam session the organiser reads what keeps the exam from
  // starting; the station then ends with 0, and so does the session.
  const std::string exit_password = kvizor::ReadExitPassword(kvizor::CurrentDir());
  if (mode.session_problem) {
    kvizor::ErrorBox(*mode.session_problem);
    return 0;
  }
  if (mode.exam_session && kvizor::IsDefaultExitPassword(exit_password)) {
    kvizor::ErrorBox(kvizor::DefaultPasswordRefusal(kvizor::CurrentDir()));
    return 0;
  }
  if (!scale.problem.empty()) kvizor::ErrorBox(scale.problem);
  kvizor::WarnOfMixedIniEncoding(kvizor::CurrentDir());

  kvizor::RegisterStationHooks();
  kvizor::QtStageWindows windows;
  kvizor::LauncherRules rules;
  if (mode.exam_session)
    rules = {.exam_session = true,
             .brake_file = kvizor::ExitBrakePath(kvizor::ShadowRoot(), kvizor::CurrentDir())};
  kvizor::TFM_Desktop desktop([&windows] { kvizor::RunSession(windows); }, exit_password, rules);
  desktop.exec();
  kvizor::UnregisterStationHooks();
  // Records still on their way to a share that hangs stay in the shadow
  // copies; the program ends without waiting for that share.
  if (!kvizor::TheStationShare().writer.Stop(std::chrono::seconds(2))) std::_Exit(0);
  return 0;
}
