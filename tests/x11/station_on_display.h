#pragma once
// The shipped station program started as an organiser starts it: a copy of
// build/bin/kvizor with a test bank beside it, run from a fresh working
// folder on the test's X server, and an examinee who acts on its windows
// through real input.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/scratch_dir.h"
#include "x_desktop.h"
#include "x_server.h"

namespace kvizor::x11 {

// Window titles as the station shows them.
inline const std::string kLauncher = "Десктоп";
inline const std::string kLogin = "Сеанс";
inline const std::string kRegistration = "Регистрация";
inline const std::string kInstruction = "Тест - Инструкция";
inline const std::string kFirstTask = "Тест - Представлено заданий 1 из 2";
inline const std::string kLastTask = "Тест - Представлено заданий 2 из 2";
inline const std::string kResult = "Результат - Сеанс тестирования прерван";
inline const std::string kResultOutOfTime = "Результат - Истекло отведённое время";
inline const std::string kBox = "Квизор";
inline const std::string kBankPassword = "xtest";

// How the station is started: the program itself, or the exam-room session
// script (packaging/exam/kvizor-session) on a server without a window
// manager, which brings its own.
enum class Launch { kProgram, kExamSession };

class StationOnDisplay {
 public:
  // `exit_password`, when given, goes into the folder's kvizor.ini.
  StationOnDisplay(XServer& server, const std::string& exit_password = {},
                   Launch launch = Launch::kProgram);
  ~StationOnDisplay();

  pid_t Pid() const { return pid_; }
  XDesktop& Desktop() { return desktop_; }
  const std::filesystem::path& Folder() const { return folder_.Root(); }
  // Waits for the program to end: its exit code, -1 if it did not.
  int WaitForExit(double seconds = 20);
  bool Running() const;
  // Kills the program, as a power cut would, and starts it again in the
  // same folder.
  bool Restart();

  // Each step acts on the window it names and returns the window it leads
  // to (0 when that did not come).
  WindowId Launcher();
  WindowId PressStart();
  WindowId LogIn(const std::string& host, const std::string& user);
  // Logs in with the numbers of an interrupted session and answers Да to
  // resuming it: the window of the stage it resumes in.
  WindowId Resume(const std::string& host, const std::string& user, const std::string& stage);
  WindowId Register();
  WindowId TakeTest();
  // Presses the test window's "Далее" until the window with this title is
  // on screen.
  WindowId PressMoveUntil(WindowId test, const std::string& next_title);
  // Answers the question box that is open with Да.
  void AnswerYes();
  // Leaves the window with Escape and confirms: the window it leads to.
  WindowId LeaveWithEscape(WindowId window, const std::string& next);
  WindowId WholeSession(const std::string& user);
  // Opens the exit dialog and types the password; true when the dialog
  // closed.
  bool TypeExitPassword(const std::string& password);

 private:
  // Clicks into the field and types over its text.
  void Fill(WindowId window, int x, int y, const std::string& text);
  bool EnterLogin(const std::string& host, const std::string& user);
  void Start();

  testing::ScratchDir folder_;
  XDesktop desktop_;
  std::string display_;
  Launch launch_;
  pid_t pid_ = 0;
};

}  // namespace kvizor::x11
