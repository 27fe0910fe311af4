#pragma once
// The station started by the exam-room session. The session alone passes
// the switch "--exam-session"; when the session itself found a problem (its
// configuration, the X server), the problem's text follows the switch and
// the station only shows it to the organiser.
#include <optional>
#include <string>

namespace kvizor {

struct StartMode {
  bool exam_session = false;
  std::optional<std::string> session_problem;  // CP1251
};

// Read from the raw command line, before the toolkit takes its own options
// out of it.
StartMode ReadStartMode(int argc, const char* const* argv);

// The installation's default exit password is the same on every station
// built from this source, and so known to anyone who has seen one.
bool IsDefaultExitPassword(const std::string& password_cp1251);

// Tells the organiser why the exam does not start under the default exit
// password and how to give the room its own in `folder`'s kvizor.ini (CP1251).
std::string DefaultPasswordRefusal(const std::string& folder);

}  // namespace kvizor
