// The station with a scripted examinee, as a program of its own for the
// crash test: one session (new or resumed) in the current directory given on
// the command line. Every finished step is reported on stdout at once:
//   saved login | saved registration | saved move P clip C task T resp R ...
//   window NAME step S clip C time T   (each stage window as it opens)
//   box TEXT                            (every message; all are answered Да)
//   session over
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/qt_stage_windows.h"
#include "app/session_hooks.h"
#include "examinee.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "shell/qt/application.h"
#include "shell/session.h"
#include "support/test_doubles.h"

namespace {

void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = '/';
  return text;
}

class ReportingBoxes final : public kvizor::BoxPresenter {
 public:
  ReportingBoxes() { kvizor::SetBoxPresenter(this); }
  ~ReportingBoxes() override { kvizor::SetBoxPresenter(nullptr); }
  int Present(const std::string& text, int) override {
    Report("box " + OneLine(kvizor::Utf8FromCp1251(text)));
    return kvizor::kResultYes;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <folder> <bank> <password> <participant>\n", argv[0]);
    return 2;
  }
  kvizor::KvizorApplication app(argc, argv);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Квизор"));
  QGuiApplication::setQuitOnLastWindowClosed(false);
  kvizor::RegisterStationHooks();
  std::filesystem::current_path(argv[1]);

  ReportingBoxes boxes;
  kvizor::testing::CountingBeeper beeper;
  kvizor::testing::FakeClock clock;
  kvizor::e2e::Plan plan;
  plan.bank = argv[2];
  plan.password = argv[3];
  plan.user = argv[4];
  kvizor::e2e::Examinee examinee(plan, clock);
  examinee.on_step = [](const std::string& step) { Report("saved " + step); };
  examinee.on_window = [](QWidget* window) {
    if (kvizor::Master == nullptr) return;
    QString name = window->objectName();
    if (name.isEmpty()) name = QString(window->metaObject()->className()).remove("kvizor::");
    kvizor::TManual& store = kvizor::Master->Manual;
    Report("window " + name.toStdString() + " step " +
           std::to_string(store.ReadInteger("Info", "Step", 0)) + " clip " +
           std::to_string(store.ReadInteger("Info", "Clip", 0)) + " time " +
           std::to_string(store.ReadInteger("Info", "Time", 0)));
  };
  kvizor::QtStageWindows windows;
  kvizor::RunSession(windows);
  Report("session over");
  kvizor::UnregisterStationHooks();
  return 0;
}
