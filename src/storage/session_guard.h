#pragma once
// The guard that keeps two stations set up with the same numbers from
// running one session at once on a shared folder. It is a file beside the
// protocol, "NNN-NNN.p.lock", made with an exclusive create: the one
// operation that every network file system carries through to its server,
// where byte-range locks may stay local to one client or not exist at all.
// The file names its holder (host, boot, PID namespace, pid and its start,
// session) and is rewritten in place every 20 s; a guard whose holder is
// gone is taken over, so that a crashed station's participant resumes at
// once, here or on another station.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "storage/station_process.h"

namespace kvizor {

inline constexpr char kGuardSuffix[] = ".lock";
// How often the holder rewrites its guard, and how long without a rewrite
// makes it the guard of a session that is gone. The margin covers a busy
// server, a station's short stall and attribute caches of a few seconds.
inline constexpr std::uint32_t kHeartbeatMs = 20000;
inline constexpr double kStaleSeconds = 90;
// A holder that has missed a rewrite by this much is silent: the refusal
// then says when its session opens here.
inline constexpr double kSilentSeconds = kHeartbeatMs / 1000.0 + 5;

// "003-007.p" → "003-007.p.lock".
std::string GuardPathOf(const std::string& protocol_path);

// What a guard file says about its holder.
struct GuardHolder {
  ProcessIdentity process;
  std::string start;    // local time at the holder, for the organiser's eyes
  std::string token;    // tells one guard from every other's
  std::string session;  // the session's id, once it is known
};
std::string GuardText(const GuardHolder& holder);
// Lines that are missing or unreadable leave their fields empty or 0.
GuardHolder ParseGuardText(std::string_view text);

// Whether the holder of a guard is gone: it ran on this machine (same boot,
// same PID namespace) and is no longer alive, or the guard has not been
// rewritten for kStaleSeconds by the share's clock. `age` is nothing when
// it cannot be judged; such a guard counts as alive unless this machine
// knows its process is gone. A shared host name proves nothing.
bool IsHolderGone(const GuardHolder& holder, std::optional<double> age, StationProcess& process);
// The guard at `guard_path` belongs to a live session. A guard that exists
// but cannot be read counts as live until kStaleSeconds old.
bool IsGuardLive(const std::string& guard_path, StationProcess& process);

enum class GuardState {
  kNone,       // not asked for, or released
  kHeld,       // this session holds the guard
  kRefused,    // another live session holds it; see HolderHost()
  kUnguarded,  // the folder cannot take the guard; the session goes on without
  kLost,       // held, then found taken over or gone: the session went on elsewhere
};

// What a rewrite of the guard found.
enum class BeatResult {
  kHeld,      // still this session's, and rewritten
  kLost,      // gone or another session's; see HolderHost()
  kNoAnswer,  // the share did not answer; nothing was changed
};

// The guard of the one session a station runs. Never throws: a guard that
// cannot be kept must not stop a session. Not for two threads at once.
class SessionGuard {
 public:
  explicit SessionGuard(StationProcess& process) : process_(process) {}
  ~SessionGuard() { Release(); }
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

  // Guards the session of `protocol_path`, letting go of any earlier guard:
  // creates the guard file, or takes over one whose holder is gone.
  GuardState Acquire(const std::string& protocol_path);
  // Writes the session's id into the guard.
  void NameSession(const std::string& session_id);
  // Rewrites the guard in place through one open file, after reading its
  // token through that same file: a guard of another session is never
  // touched, and a failed rewrite never empties it. A guard found missing is
  // made again unless `after_gap` (the station lost the share or its last
  // rewrite is long past), when a missing guard means that the session was
  // taken over and finished elsewhere.
  BeatResult Beat(bool after_gap);
  // Removes the guard file when it is still this session's.
  void Release();

  GuardState State() const { return state_; }
  // The host named in the guard that refused or took over this session.
  const std::string& HolderHost() const { return holder_host_; }
  // For a refusal by a silent holder: seconds until its guard goes stale.
  std::optional<int> SecondsUntilFree() const { return seconds_until_free_; }

 private:
  bool TryCreate();
  bool TryTakeOver(const GuardHolder& stale, bool readable);
  bool StillOurs() const;
  void NoteRefusal(const GuardHolder& holder, std::optional<double> age);

  StationProcess& process_;
  GuardState state_ = GuardState::kNone;
  std::string guard_path_;
  GuardHolder self_;
  std::string holder_host_;
  std::optional<int> seconds_until_free_;
};

// Tells the organiser once per run of the station, not at every login, that
// the folder takes no guard.
class UnguardedNotice {
 public:
  // True the first time it is asked.
  bool First() { return !std::exchange(given_, true); }

 private:
  bool given_ = false;
};

}  // namespace kvizor
