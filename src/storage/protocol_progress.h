#pragma once
// How far a session record has come, so that of two records of one session
// (the share's and a station's shadow copy) the further one is kept.
#include <compare>
#include <cstdint>
#include <string>

namespace kvizor {

class TManual;

// Ordered by the stage (11 < 21 < 22 < 31), then the clip on screen, then
// the test time used.
struct RecordProgress {
  std::int32_t step = 0;
  std::int32_t clip = 0;
  std::int32_t time = 0;
  auto operator<=>(const RecordProgress&) const = default;
};

RecordProgress ProgressOf(const TManual& record);

// Both records stem from one session: the same id, drawn when the session
// was made, or for records without one the same first start stamped in
// [Step00] Launch. A later session under the same numbers (the share's files
// collected and the folder used again) is another session, however far
// either has come.
bool IsSameSession(const TManual& a, const TManual& b);

// The session's id ([Info] Session), or empty for a record without one.
std::string SessionIdOf(const TManual& record);
// A fresh id: 32 hexadecimal digits.
std::string NewSessionId();

}  // namespace kvizor
