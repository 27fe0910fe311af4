#pragma once
// The shipped station program started as an organiser starts it: a copy of
// build/bin/kvizor with a test bank beside it, run from a fresh working
// folder on the test's X server, and an examinee who acts on its windows
// through real input.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
inline const std::string kExitDialog = "Выход";
inline const std::string kBankPassword = "xtest";

// Fields of the registration form the test bank asks for, in its client area.
struct Place {
  int x = 0, y = 0;
};
inline constexpr Place kFacultyField{174, 112}, kGroupField{357, 112}, kFullNameField{174, 141};
// The login window's fields: the bank's password, the station, the
// participant.
inline constexpr Place kBankPasswordField{174, 59}, kHostField{264, 88}, kUserField{264, 117};

// How the station is started: the program itself, or the exam-room session
// script (packaging/exam/kvizor-session) on a server without a window
// manager, which brings its own.
enum class Launch { kProgram, kExamSession };

// A station of a room: its protocols in the room's folder (a mount of the
// share) instead of its own, NAME=VALUE entries added to its environment,
// and a command that runs the program (its path is the last argument), as
// a machine of its own when that command gives it namespaces of its own.
struct RoomPlace {
  std::filesystem::path protocols;
  std::vector<std::string> env;
  std::vector<std::string> wrapper = {};
};

// How the exam session is set up: the text of its session.conf, made from
// the station's folder (which the function may also fill), and whether the
// window manager's configuration file is there. The session runs a copy of
// the built script with its paths and the account's home pointed into the
// test.
struct SessionSetup {
  // Unset: a configuration naming the station's folder.
  std::function<std::string(const std::filesystem::path& folder)> conf = {};
  bool openbox_rc = true;
  // Called with the session.conf and the copy of the window manager's
  // configuration once both are in place, to spoil one of them.
  std::function<void(const std::filesystem::path& conf, const std::filesystem::path& openbox_rc)>
      spoil = {};
  // NAME=VALUE entries added to the environment the session starts with.
  std::vector<std::string> env = {};
};

class StationOnDisplay {
 public:
  // `exit_password`, when given, goes into the folder's kvizor.ini, and so
  // does a display `scale` other than 1 (the places clicked scale with it).
  StationOnDisplay(XServer& server, const std::string& exit_password = {},
                   Launch launch = Launch::kProgram, SessionSetup setup = {}, double scale = 1);
  StationOnDisplay(XServer& server, RoomPlace room);
  ~StationOnDisplay();

  pid_t Pid() const { return pid_; }
  XDesktop& Desktop() { return *desktop_; }
  const std::filesystem::path& Folder() const { return folder_.Root(); }
  // Where its protocol files go.
  const std::filesystem::path& Protocols() const;
  // Waits for the program to end: its exit code, -1 if it did not.
  int WaitForExit(double seconds = 20);
  bool Running() const;
  // Kills the program, as a power cut would, and starts it again in the
  // same folder.
  bool Restart();
  // The station program the exam session runs now; 0 when there is none.
  pid_t StationProcess() const;
  // The window manager the exam session runs now; 0 when there is none.
  pid_t WindowManagerProcess() const;
  // Lets go of the test's own connection to the server while `act` runs,
  // so that the server resets once the session's clients leave, and
  // connects again once the station shows a window; false if none came.
  bool Unwatched(const std::function<void()>& act);
  // Builds the bank beside the program anew from the test bank's source
  // folder once `amend` has changed it (bank.ini, picture files); the
  // station lists it at the next login. False when the build failed.
  bool RebuildBank(const std::function<void(const std::filesystem::path& source)>& amend);

  // Each step acts on the window it names and returns the window it leads
  // to (0 when that did not come).
  WindowId Launcher();
  WindowId PressStart();
  WindowId LogIn(const std::string& host, const std::string& user);
  // Fills in the login window and presses Enter; false when there was none.
  bool EnterLogin(const std::string& host, const std::string& user);
  // Logs in with the numbers of an interrupted session and answers Да to
  // resuming it: the window of the stage it resumes in.
  WindowId Resume(const std::string& host, const std::string& user, const std::string& stage);
  WindowId Register();
  WindowId TakeTest();
  // Presses the test window's "Далее" until the window with this title is
  // on screen.
  WindowId PressMoveUntil(WindowId test, const std::string& next_title);
  // One click on the test window's "Далее" or "Выход".
  void ClickMove(WindowId test);
  void ClickExit(WindowId test);
  // Answers the question box that is open with Да.
  void AnswerYes();
  // Leaves the window with Escape and confirms: the window it leads to.
  WindowId LeaveWithEscape(WindowId window, const std::string& next);
  WindowId WholeSession(const std::string& user);
  // Opens the exit dialog and types the password; true when the dialog
  // closed.
  bool TypeExitPassword(const std::string& password);
  // Clicks the launcher's "Выход"; false when there was no launcher.
  bool PressExit();
  // Clicks into the field and types over its text.
  void Fill(WindowId window, Place field, const std::string& text);

 private:
  // Clicks a place of the window's layout, wherever the scale puts it.
  void ClickAt(WindowId window, int x, int y);
  void Start();
  void StartSession();
  // Waits until the station shows a window, without holding a connection.
  void WaitForStationWindow();
  pid_t SessionChild(const std::string& name) const;

  testing::ScratchDir folder_;
  std::unique_ptr<XDesktop> desktop_;
  std::string display_;
  Launch launch_;
  SessionSetup setup_;
  RoomPlace room_;
  double scale_ = 1;
  pid_t pid_ = 0;
};

}  // namespace kvizor::x11
