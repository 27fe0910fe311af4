#pragma once
// The exam session's brake on guessing the exit password: after three wrong
// passwords in a row the exit stays shut for 30 seconds, twice as long after
// each further wrong one, at most 10 minutes. The right password opens it
// again. Time comes from the station's clock.
#include <cstdint>

namespace kvizor {

class ExitBackoff {
 public:
  // True while a wait runs: the exit does not even ask for a password.
  bool Shut() const;
  void CountWrong();
  void Reset();

 private:
  int wrong_in_a_row_ = 0;
  std::uint32_t shut_at_ = 0;
  std::uint32_t shut_for_ = 0;  // milliseconds; 0 while open
};

}  // namespace kvizor
