#include "station_on_display.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
constexpr int kStartX = 316, kStartY = 142;                    // the launcher's "Квизор"
constexpr int kExitButtonX = 404;                              // and its "Выход"
constexpr int kMoveX = 509, kExitX = 590, kTestButtonsY = 17;  // "Далее", "Выход"

// The session script as the package ships it, with the paths it names
// pointed elsewhere.
void WriteSessionScript(const fs::path& to, const std::vector<std::string>& assignments) {
  std::ifstream in(KVIZOR_BINARY_DIR "/packaging/kvizor-session");
  std::ostringstream out;
  int replaced = 0;
  for (std::string line; std::getline(in, line);) {
    for (const std::string& assignment : assignments) {
      const std::string name = assignment.substr(0, assignment.find('=') + 1);
      if (line.rfind(name, 0) == 0) {
        line = assignment;
        ++replaced;
      }
    }
    out << line << "\n";
  }
  EXPECT_EQ(replaced, static_cast<int>(assignments.size())) << "the script names its paths anew";
  std::ofstream(to) << out.str();
  fs::permissions(to, fs::perms::owner_all);
}

// True once the process has ended, without collecting it.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

void BuildBank(const fs::path& folder,
               const std::function<void(const fs::path& source)>& amend = nullptr) {
  const fs::path source = folder / "bank-source";
  fs::create_directories(source);
  std::ofstream(source / "bank.ini") << kBankSource;
  if (amend) amend(source);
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

StationOnDisplay::StationOnDisplay(XServer& server, const std::string& exit_password, Launch launch,
                                   SessionSetup setup, double scale)
    : display_(server.Display()), launch_(launch), setup_(std::move(setup)), scale_(scale) {
  BuildBank(Folder());
  fs::copy_file(KVIZOR_STATION, Folder() / "kvizor");
  if (!exit_password.empty())
    std::ofstream(Folder() / "kvizor.ini") << "[passwd]\npassword=" << exit_password << "\n";
  if (scale != 1)
    std::ofstream(Folder() / "kvizor.ini", std::ios::app) << "[Display]\nScale=" << scale << "\n";
  Start();
}

StationOnDisplay::StationOnDisplay(XServer& server, RoomPlace room)
    : display_(server.Display()), launch_(Launch::kProgram), room_(std::move(room)) {
  BuildBank(Folder());
  fs::copy_file(KVIZOR_STATION, Folder() / "kvizor");
  Start();
}

const fs::path& StationOnDisplay::Protocols() const {
  return room_.protocols.empty() ? Folder() : room_.protocols;
}

void StationOnDisplay::Start() {
  if (launch_ == Launch::kExamSession) return StartSession();
  if (!desktop_) desktop_ = std::make_unique<XDesktop>(display_);
  // Shadow copies go to the station's scratch folder unless the room names
  // a state folder of its own.
  std::vector<std::string> env = room_.env;
  if (std::none_of(env.begin(), env.end(),
                   [](const std::string& e) { return e.rfind("XDG_STATE_HOME=", 0) == 0; }))
    env.push_back("XDG_STATE_HOME=" + (Folder() / "state").string());
  std::vector<std::string> argv = room_.wrapper;
  argv.push_back((Folder() / "kvizor").string());
  pid_ = Spawn(argv, display_, Protocols().string(), env);
}

void StationOnDisplay::StartSession() {
  // The session keeps its protocols in the folder its configuration names.
  const fs::path conf = Folder() / "session.conf";
  std::ofstream(conf) << (setup_.conf ? setup_.conf(Folder())
                                      : "# the room's protocol folder\nfolder = " +
                                            Folder().string() + "\n");
  const fs::path rc = Folder() / "openbox-exam.xml";
  if (setup_.openbox_rc) fs::copy_file(KVIZOR_SOURCE_DIR "/packaging/exam/openbox-exam.xml", rc);
  if (setup_.spoil) setup_.spoil(conf, rc);
  const fs::path script = Folder() / "kvizor-session";
  const fs::path home = Folder() / "home";
  WriteSessionScript(script, {"conf=" + conf.string(), "station=" + (Folder() / "kvizor").string(),
                              "openbox_rc=" + rc.string(), "account_home=" + home.string()});
  fs::create_directories(home);
  pid_ = Spawn({script.string()}, display_, "/", setup_.env);
  WaitForStationWindow();
  if (!desktop_) desktop_ = std::make_unique<XDesktop>(display_);
}

void StationOnDisplay::WaitForStationWindow() {
  // A connection held from the start would keep the server from resetting
  // when the session's short-lived clients leave, and hide what a reset
  // undoes: the test looks at the screen only once the station shows a
  // window, asking with clients as short-lived as the session's own.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pid_ != 0 && !Ended(pid_) && std::chrono::steady_clock::now() < deadline &&
         RunToEnd({"sh", "-c", "xdotool search --onlyvisible --class kvizor >/dev/null"},
                  display_) != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool StationOnDisplay::Unwatched(const std::function<void()>& act) {
  desktop_.reset();
  act();
  WaitForStationWindow();
  desktop_ = std::make_unique<XDesktop>(display_);
  return desktop_->WaitForWindow(kLauncher) != 0;
}

pid_t StationOnDisplay::StationProcess() const {
  return SessionChild("kvizor");
}

pid_t StationOnDisplay::WindowManagerProcess() const {
  return SessionChild("openbox");
}

pid_t StationOnDisplay::SessionChild(const std::string& name) const {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const std::size_t close = text.rfind(')');
    const std::size_t open = text.find('(');
    if (close == std::string::npos || open == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == pid_ && text.substr(open + 1, close - open - 1) == name)
      return static_cast<pid_t>(std::stol(text));
  }
  return 0;
}

bool StationOnDisplay::RebuildBank(const std::function<void(const fs::path& source)>& amend) {
  try {
    BuildBank(Folder(), amend);
    return true;
  } catch (const std::runtime_error& error) {
    ADD_FAILURE() << error.what();
    return false;
  }
}

bool StationOnDisplay::Restart() {
  Stop(pid_);
  desktop_->WaitUntilNothingShown();
  Start();
  return pid_ != 0;
}

StationOnDisplay::~StationOnDisplay() {
  // What the screen showed when a test failed, for the one who reads the log.
  if (::testing::Test::HasFailure()) {
    // A test of a table is named "Test/param".
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string shot = std::string(KVIZOR_BINARY_DIR) + "/x11-failure-" + name + ".png";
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

void StationOnDisplay::Fill(WindowId window, Place field, const std::string& text) {
  ClickAt(window, field.x, field.y);
  desktop_->Keys("ctrl+a");
  desktop_->Type(text);
}

void StationOnDisplay::ClickAt(WindowId window, int x, int y) {
  desktop_->Click(window, static_cast<int>(x * scale_), static_cast<int>(y * scale_));
}

void StationOnDisplay::ClickMove(WindowId test) {
  ClickAt(test, kMoveX, kTestButtonsY);
}

void StationOnDisplay::ClickExit(WindowId test) {
  ClickAt(test, kExitX, kTestButtonsY);
}

WindowId StationOnDisplay::Launcher() {
  return desktop_->WaitForWindow(kLauncher);
}

WindowId StationOnDisplay::PressStart() {
  const WindowId launcher = Launcher();
  if (launcher == 0) return 0;
  ClickAt(launcher, kStartX, kStartY);
  const WindowId login = desktop_->WaitForWindow(kLogin);
  return login != 0 && desktop_->Activate(login) ? login : 0;
}

WindowId StationOnDisplay::LogIn(const std::string& host, const std::string& user) {
  if (!EnterLogin(host, user)) return 0;
  return desktop_->WaitForWindow(kRegistration);
}

WindowId StationOnDisplay::Resume(const std::string& host, const std::string& user,
                                  const std::string& stage) {
  if (!EnterLogin(host, user)) return 0;
  AnswerYes();  // "Продолжить сеанс тестирования?"
  return desktop_->WaitForWindow(stage);
}

bool StationOnDisplay::EnterLogin(const std::string& host, const std::string& user) {
  const WindowId login = desktop_->WaitForWindow(kLogin);
  if (login == 0) return false;
  Fill(login, kBankPasswordField, kBankPassword);
  // The only bank beside the program is the first in the list.
  desktop_->Keys("shift+Tab Down");
  Fill(login, kHostField, host);
  Fill(login, kUserField, user);
  desktop_->Keys("Return");
  return true;
}

WindowId StationOnDisplay::Register() {
  const WindowId registration = desktop_->WaitForWindow(kRegistration);
  if (registration == 0 || !desktop_->Activate(registration)) return 0;
  Fill(registration, kFacultyField, "Физфак");
  Fill(registration, kGroupField, "12");
  Fill(registration, kFullNameField, "Иванов Иван");
  desktop_->Keys("Return");
  AnswerYes();  // the rules of the test are accepted
  return desktop_->WaitForWindow(kInstruction);
}

WindowId StationOnDisplay::TakeTest() {
  WindowId test = desktop_->WaitForWindow(kInstruction);
  test = PressMoveUntil(test, kFirstTask);
  test = PressMoveUntil(test, kLastTask);
  if (test == 0) return 0;
  ClickExit(test);
  AnswerYes();
  return desktop_->WaitForWindow(kResult);
}

WindowId StationOnDisplay::PressMoveUntil(WindowId test, const std::string& next_title) {
  // "Далее" is held back for a moment after each move: press it until the
  // next window or page comes.
  WindowId next = 0;
  for (int tries = 0; test != 0 && next == 0 && tries < 20; ++tries) {
    ClickMove(test);
    next = desktop_->WaitForWindow(next_title, 0.5);
  }
  return next;
}

void StationOnDisplay::AnswerYes() {
  // Нет is preselected in a question box; Left moves to Да.
  const WindowId box = desktop_->WaitForWindow(kBox);
  if (box == 0 || !desktop_->Activate(box)) return;
  desktop_->Keys("Left Return");
  desktop_->WaitUntilGone(kBox);
}

WindowId StationOnDisplay::LeaveWithEscape(WindowId window, const std::string& next) {
  if (window == 0) return 0;
  desktop_->Activate(window);
  desktop_->Keys("Escape");
  AnswerYes();
  return desktop_->WaitForWindow(next);
}

WindowId StationOnDisplay::WholeSession(const std::string& user) {
  if (PressStart() == 0 || LogIn("001", user) == 0 || Register() == 0) return 0;
  return LeaveWithEscape(TakeTest(), kLauncher);
}

bool StationOnDisplay::PressExit() {
  const WindowId launcher = Launcher();
  if (launcher == 0) return false;
  ClickAt(launcher, kExitButtonX, kStartY);
  return true;
}

bool StationOnDisplay::TypeExitPassword(const std::string& password) {
  if (!PressExit() || desktop_->WaitForWindow(kExitDialog) == 0) return false;
  desktop_->Type(password);
  desktop_->Keys("Return");
  return desktop_->WaitUntilGone(kExitDialog);
}

}  // namespace kvizor::x11
