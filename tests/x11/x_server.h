#pragma once
// A private X server with a real window manager for the tests that only a
// display shows: Xvfb (with -noreset, so the keyboard layouts set on it stay
// when a client leaves), Openbox and the us,ru layouts. The exam session's
// tests need the server as a display manager starts it instead: one that
// resets whenever its last client leaves, with nothing set up on it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace kvizor::x11 {

class XServer {
 public:
  // Starts the server and, unless told not to, the window manager; Running()
  // tells whether they came up.
  enum class WindowManager { kOpenbox, kNone };
  enum class Reset { kNever, kWhenLastClientLeaves };
  // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
  explicit XServer(WindowManager wm = WindowManager::kOpenbox, Reset reset = Reset::kNever,
                   const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return !display_.empty() && (wm_ != 0 || !wants_wm_); }
  const std::string& Display() const { return display_; }

 private:
  pid_t server_ = 0;
  pid_t wm_ = 0;
  bool wants_wm_ = true;
  std::string display_;
};

// Starts a program with DISPLAY set (and QT_QPA_PLATFORM taken away, so that
// a program picks its platform as on a desktop) and the extra NAME=VALUE
// entries; 0 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
            const std::string& dir = {}, const std::vector<std::string>& extra_env = {});
// Runs a program to its end; its exit code, or -1.
int RunToEnd(const std::vector<std::string>& argv, const std::string& display);
// Waits up to `seconds` for the process to end: its exit code, -1 if it was
// still running (it is then killed) or did not exit normally.
int WaitForExit(pid_t pid, double seconds);
bool IsRunning(pid_t pid);
void Stop(pid_t pid);

}  // namespace kvizor::x11
