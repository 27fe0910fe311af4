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

StationScope::StationScope(const std::string& name) : previous_dir_(fs::current_path()) {
  dir = fs::temp_directory_path() / ("kvizor-e2e-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
}

StationScope::~StationScope() {
  fs::current_path(previous_dir_);
  std::error_code ignored;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir, ignored);
}

fs::path StationScope::ProtocolPath(int host, int user) const {
  char name[16];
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
