/*
 * Gives a test its own current directory by moving the whole process into a scratch folder and
 * back again, so scopes may nest but not overlap otherwise. RunStationTests keeps the session
 * hooks registered around the entire Qt test run.
 */
#include "station_scope.h"

#include <unistd.h>
#include <QGuiApplication>
#include <QTest>
#include <cstdio>

#include "app/qt_stage_windows.h"
#include "app/session_hooks.h"
#include "shell/qt/application.h"
#include "shell/session.h"

namespace kvizor::e2e {

namespace fs = std::filesystem;

StationScope::StationScope() : previous_dir_(fs::current_path()) {
  fs::current_path(dir);
}

StationScope::~StationScope() {
  // The process leaves the folder here because the members, scratch among them, are destroyed only
  // after this body.
  fs::current_path(previous_dir_);
  // A test may have taken the write permission away; the scratch folder
  // removes itself once it is given back.
  std::error_code ignored;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
}

fs::path StationScope::ProtocolPath(int host, int user) const {
  char name[16];
  // Host 5 and user 12 give 005-012.p.
  std::snprintf(name, sizeof name, "%03d-%03d.p", host, user);
  return dir / name;
}

void StationScope::RunSession() {
  QtStageWindows windows;
  kvizor::RunSession(windows);
}

int RunStationTests(QObject& tests, int argc, char** argv) {
  KvizorApplication app(argc, argv);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Квизор"));
  QGuiApplication::setQuitOnLastWindowClosed(false);
  RegisterStationHooks();
  const int failed = QTest::qExec(&tests, argc, argv);
  UnregisterStationHooks();
  return failed;
}

}  // namespace kvizor::e2e
