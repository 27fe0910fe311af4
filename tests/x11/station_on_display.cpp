#include "station_on_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kvizor::x11 {
namespace fs = std::filesystem;

namespace {

// The bank the examinee takes: the short registration form (faculty, group,
// full name), no questionnaire, two tasks, free navigation.
constexpr const char* kBankSource = R"([Bank]
Subject=7
Comment=07 Проверка станции
[Test]
PassWord=xtest
Formular=2
Question=0
Exchange=0
Progress=1
MaxiTime=30
MiniTask=0
RawScore=1
FinScore=1
Text=Инструкция.
[Task_001]
Weight=1
[Ques_001_001]
SortID=0
TypeID=4
Answer=2
Text=Задание 1.
[Task_002]
Weight=1
[Ques_002_001]
SortID=2
TypeID=4
Answer=56
Text=Задание 2.
)";

// Places in the windows' client areas.
constexpr int kStartX = 316, kStartY = 142;  // the launcher's "Квизор"
constexpr int kExitButtonX = 404;            // and its "Выход"
const std::string kExitDialog = "Выход";
constexpr int kPasswordX = 174, kPasswordY = 59;
constexpr int kHostX = 264, kHostY = 88;
constexpr int kUserX = 264, kUserY = 117;
constexpr int kFacultyX = 174, kGroupX = 357, kFirstRowY = 112, kFullNameY = 141;
constexpr int kMoveX = 509, kExitX = 590, kTestButtonsY = 17;  // "Далее", "Выход"

void BuildBank(const fs::path& folder) {
  const fs::path source = folder / "bank-source";
  fs::create_directories(source);
  std::ofstream(source / "bank.ini") << kBankSource;
  const int code =
      RunToEnd({KVIZOR_TOOL, "bank-build", source.string(), (folder / "xtest.tst").string()}, "");
  fs::remove_all(source);
  // Without its bank the station would show an empty login, and the test
  // would fail far from the cause.
  if (code != 0)
    throw std::runtime_error("bank-build ended with code " + std::to_string(code) + " in " +
                             folder.string());
}

}  // namespace

StationOnDisplay::StationOnDisplay(XServer& server, const std::string& exit_password, Launch launch)
    : desktop_(server.Display()), display_(server.Display()), launch_(launch) {
  BuildBank(Folder());
  fs::copy_file(KVIZOR_STATION, Folder() / "kvizor");
  if (!exit_password.empty())
    std::ofstream(Folder() / "kvizor.ini") << "[passwd]\npassword=" << exit_password << "\n";
  Start();
}

void StationOnDisplay::Start() {
  const std::string station = (Folder() / "kvizor").string();
  if (launch_ == Launch::kProgram) {
    pid_ = Spawn({station}, display_, Folder().string());
    return;
  }
  // The session keeps its protocols in the folder its configuration names.
  const fs::path conf = Folder() / "session.conf";
  std::ofstream(conf) << "# the room's protocol folder\nfolder = " << Folder().string() << "\n";
  fs::create_directories(Folder() / "home");
  pid_ = Spawn({KVIZOR_SOURCE_DIR "/packaging/exam/kvizor-session"}, display_, "/",
               {"HOME=" + (Folder() / "home").string(), "KVIZOR_STATION=" + station,
                "KVIZOR_OPENBOX_RC=" KVIZOR_SOURCE_DIR "/packaging/exam/openbox-exam.xml",
                "KVIZOR_SESSION_CONF=" + conf.string()});
}

bool StationOnDisplay::Restart() {
  Stop(pid_);
  desktop_.WaitUntilNothingShown();
  Start();
  return pid_ != 0;
}

StationOnDisplay::~StationOnDisplay() {
  // What the screen showed when a test failed, for the one who reads the log.
  if (::testing::Test::HasFailure()) {
    const std::string shot = std::string(KVIZOR_BINARY_DIR) + "/x11-failure-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".png";
    if (RunToEnd({"import", "-window", "root", shot}, display_) == 0)
      std::fprintf(stderr, "The screen at the failure: %s\n", shot.c_str());
  }
  Stop(pid_);
}

int StationOnDisplay::WaitForExit(double seconds) {
  const int code = x11::WaitForExit(pid_, seconds);
  pid_ = 0;
  return code;
}

bool StationOnDisplay::Running() const {
  return IsRunning(pid_);
}

void StationOnDisplay::Fill(WindowId window, int x, int y, const std::string& text) {
  desktop_.Click(window, x, y);
  desktop_.Keys("ctrl+a");
  desktop_.Type(text);
}

WindowId StationOnDisplay::Launcher() {
  return desktop_.WaitForWindow(kLauncher);
}

WindowId StationOnDisplay::PressStart() {
  const WindowId launcher = Launcher();
  if (launcher == 0) return 0;
  desktop_.Click(launcher, kStartX, kStartY);
  const WindowId login = desktop_.WaitForWindow(kLogin);
  return login != 0 && desktop_.Activate(login) ? login : 0;
}

WindowId StationOnDisplay::LogIn(const std::string& host, const std::string& user) {
  if (!EnterLogin(host, user)) return 0;
  return desktop_.WaitForWindow(kRegistration);
}

WindowId StationOnDisplay::Resume(const std::string& host, const std::string& user,
                                  const std::string& stage) {
  if (!EnterLogin(host, user)) return 0;
  AnswerYes();  // "Продолжить сеанс тестирования?"
  return desktop_.WaitForWindow(stage);
}

bool StationOnDisplay::EnterLogin(const std::string& host, const std::string& user) {
  const WindowId login = desktop_.WaitForWindow(kLogin);
  if (login == 0) return false;
  Fill(login, kPasswordX, kPasswordY, kBankPassword);
  // The only bank beside the program is the first in the list.
  desktop_.Keys("shift+Tab Down");
  Fill(login, kHostX, kHostY, host);
  Fill(login, kUserX, kUserY, user);
  desktop_.Keys("Return");
  return true;
}

WindowId StationOnDisplay::Register() {
  const WindowId registration = desktop_.WaitForWindow(kRegistration);
  if (registration == 0 || !desktop_.Activate(registration)) return 0;
  Fill(registration, kFacultyX, kFirstRowY, "Физфак");
  Fill(registration, kGroupX, kFirstRowY, "12");
  Fill(registration, kFacultyX, kFullNameY, "Иванов Иван");
  desktop_.Keys("Return");
  AnswerYes();  // the rules of the test are accepted
  return desktop_.WaitForWindow(kInstruction);
}

WindowId StationOnDisplay::TakeTest() {
  WindowId test = desktop_.WaitForWindow(kInstruction);
  test = PressMoveUntil(test, kFirstTask);
  test = PressMoveUntil(test, kLastTask);
  if (test == 0) return 0;
  desktop_.Click(test, kExitX, kTestButtonsY);
  AnswerYes();
  return desktop_.WaitForWindow(kResult);
}

WindowId StationOnDisplay::PressMoveUntil(WindowId test, const std::string& next_title) {
  // "Далее" is held back for a moment after each move: press it until the
  // next window or page comes.
  WindowId next = 0;
  for (int tries = 0; test != 0 && next == 0 && tries < 20; ++tries) {
    desktop_.Click(test, kMoveX, kTestButtonsY);
    next = desktop_.WaitForWindow(next_title, 0.5);
  }
  return next;
}

void StationOnDisplay::AnswerYes() {
  // Нет is preselected in a question box; Left moves to Да.
  const WindowId box = desktop_.WaitForWindow(kBox);
  if (box == 0 || !desktop_.Activate(box)) return;
  desktop_.Keys("Left Return");
  desktop_.WaitUntilGone(kBox);
}

WindowId StationOnDisplay::LeaveWithEscape(WindowId window, const std::string& next) {
  if (window == 0) return 0;
  desktop_.Activate(window);
  desktop_.Keys("Escape");
  AnswerYes();
  return desktop_.WaitForWindow(next);
}

WindowId StationOnDisplay::WholeSession(const std::string& user) {
  if (PressStart() == 0 || LogIn("001", user) == 0 || Register() == 0) return 0;
  return LeaveWithEscape(TakeTest(), kLauncher);
}

bool StationOnDisplay::TypeExitPassword(const std::string& password) {
  const WindowId launcher = Launcher();
  if (launcher == 0) return false;
  desktop_.Click(launcher, kExitButtonX, kStartY);
  if (desktop_.WaitForWindow(kExitDialog) == 0) return false;
  desktop_.Type(password);
  desktop_.Keys("Return");
  return desktop_.WaitUntilGone(kExitDialog);
}

}  // namespace kvizor::x11
