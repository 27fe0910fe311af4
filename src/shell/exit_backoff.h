#pragma once
// The exam session's brake on guessing the exit password: after three wrong
// passwords in a row the exit stays shut for 30 seconds, twice as long after
// each further wrong one, at most 10 minutes. The right password opens it
// again.
//
// The brake can be kept in a file (storage/exit_brake.h), so that a station
// that crashed or was killed comes back with it. Its time is the time since
// the machine started, which no one can set back while the machine runs;
// when the machine itself has started again since the wait began, the wait
// counts from that start: never shorter than it was, and at most one wait
// longer. A record that cannot be read shuts the exit for the first wait, as
// three wrong passwords would; one that cannot be written leaves the brake
// working for as long as the station runs. Neither keeps the right password
// out for longer than a wait.
#include <string>

#include "storage/exit_brake.h"

namespace kvizor {

class ExitBackoff {
 public:
  // Kept in memory only.
  ExitBackoff() = default;
  // Kept in the file `store` across restarts of the station, taken from it
  // now.
  explicit ExitBackoff(std::string store);

  // True while a wait runs: the exit does not even ask for a password.
  bool Shut() const;
  void CountWrong();
  void Reset();

 private:
  void Keep() const;

  std::string store_;
  ExitBrake brake_;
};

}  // namespace kvizor
