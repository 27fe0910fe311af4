#pragma once
// The launcher's logic: the exit password, the counters and the logo's jump.
#include <cstdint>
#include <random>
#include <string>

#include "shell/exit_backoff.h"

namespace kvizor {

// Reads values of an INI file: section and key names match without regard
// to letter case, blanks around a value are dropped, a value is read as
// UTF-8 when the whole file is well-formed UTF-8 and as CP1251 otherwise, and
// comes out as CP1251 cut to 255 characters. A missing file, section or key
// gives the default.
class TKeeper {
 public:
  explicit TKeeper(std::string path) : path_(std::move(path)) {}
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;

 private:
  std::string path_;
};

// The exit password (CP1251) from "kvizor.ini" in `dir`; the installation's
// default when the file gives none or an empty one.
std::string ReadExitPassword(const std::string& dir);

// What the exam session changes at the launcher, so that only the exit
// password ends the station there: wrong exit passwords are slowed down
// (ExitBackoff), with the brake kept in `brake_file` across restarts of the
// station (in memory only when it is empty), and a close request from
// outside is ignored.
struct LauncherRules {
  bool exam_session = false;
  std::string brake_file = {};
};
// At start: when "kvizor.ini" in `dir` is read as CP1251 although some of
// its lines are UTF-8, an information box names the first line that is not
// UTF-8, so that the organiser can tell why a password typed in UTF-8 fails.
void WarnOfMixedIniEncoding(const std::string& dir);

// The launcher's counters; neither is stored anywhere.
class LauncherState {
 public:
  explicit LauncherState(std::string exit_password, const LauncherRules& rules = {});

  // Counts one more session start.
  void CountStart() { ++run_count_; }
  // True while wrong passwords keep the exit shut: Выход then does nothing
  // and nothing is counted.
  bool ExitShut() const { return exam_session_ && backoff_.Shut(); }
  // True when the dialog closed with OK and the typed text equals the exit
  // password exactly; every other outcome counts one exit attempt. Only a
  // wrong password confirmed with OK counts towards the wait: a Cancel is no
  // guess, and letting it break the run would let guesses go on unbraked.
  bool TryExit(bool accepted, const std::string& typed);

  std::int32_t RunCount() const { return run_count_; }
  std::int32_t ExitCount() const { return exit_count_; }
  // True when only the exit password ends the station.
  bool ExamSession() const { return exam_session_; }

 private:
  std::string exit_password_;
  bool exam_session_;
  ExitBackoff backoff_;
  std::int32_t run_count_ = 0;
  std::int32_t exit_count_ = 0;
};

// The launcher's line for records that have not reached the protocol
// folder yet, so that the organiser does not switch the station off:
// "Ждут папку протоколов: 2 сеанса"; empty when none wait.
std::string WaitingSessionsText(int sessions);

// The logo's next top-left corner inside its frame: 9..224 across, 9..128
// down.
struct LogoPlace {
  int left, top;
};
LogoPlace NextLogoPlace(std::mt19937& random);

}  // namespace kvizor
