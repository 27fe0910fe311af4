#pragma once
// The guard that keeps two stations set up with the same numbers from
// running one session at once on a shared folder. It is a file beside the
// protocol, "NNN-NNN.p.lock", made with an exclusive create: the one
// operation that every network file system carries through to its server,
// where byte-range locks may stay local to one client or not exist at all.
// The file names its holder (host, pid, start) and is rewritten every 20 s;
// a guard whose holder is gone is taken over, so that a crashed station's
// participant resumes at once, here or on another station.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvizor {

inline constexpr char kGuardSuffix[] = ".lock";
// How often the holder rewrites its guard, and how long without a rewrite
// makes it the guard of a session that is gone. The margin covers a busy
// server, a station's short stall and attribute caches of a few seconds.
inline constexpr std::uint32_t kHeartbeatMs = 20000;
inline constexpr double kStaleSeconds = 90;

// "003-007.p" → "003-007.p.lock".
std::string GuardPathOf(const std::string& protocol_path);

// What a guard file says about its holder.
struct GuardHolder {
  std::string host;
  std::int64_t pid = 0;
  std::string start;  // local time at the holder, for the organiser's eyes
  std::string token;  // tells one session's guard from every other's
};
std::string GuardText(const GuardHolder& holder);
// Lines that are missing or unreadable leave their fields empty or 0.
GuardHolder ParseGuardText(std::string_view text);

// What the guard needs of the station's own machine.
class StationProcess {
 public:
  virtual ~StationProcess() = default;
  virtual std::string HostName() = 0;
  virtual std::int64_t Pid() = 0;
  // Whether a process of this pid runs on this host.
  virtual bool IsAlive(std::int64_t pid) = 0;
};
// The machine's own answers unless a test put its own in place.
StationProcess& CurrentStationProcess();
void SetCurrentStationProcess(StationProcess* process);

// Whether the holder of a guard is gone: its host is this one and its pid is
// no longer alive, or the guard has not been rewritten for kStaleSeconds by
// the share's clock. `age` is nothing when it cannot be judged; such a guard
// counts as alive unless its own host says otherwise.
bool IsHolderGone(const GuardHolder& holder, std::optional<double> age);
// The guard at `guard_path` belongs to a live session.
bool IsGuardLive(const std::string& guard_path);

enum class GuardState {
  kNone,       // not asked for, or released
  kHeld,       // this session holds the guard
  kRefused,    // another live session holds it; see HolderHost()
  kUnguarded,  // the folder cannot take the guard; the session goes on without
  kLost,       // held, then taken over by another station after a long silence
};

// The guard of the one session a station runs. Never throws: a guard that
// cannot be kept must not stop a session.
class SessionGuard {
 public:
  SessionGuard() = default;
  ~SessionGuard() { Release(); }
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

  // Guards the session of `protocol_path`, letting go of any earlier guard:
  // creates the guard file, or takes over one whose holder is gone.
  GuardState Acquire(const std::string& protocol_path);
  // Rewrites the guard once kHeartbeatMs have passed by the station's tick
  // since the last rewrite; cheap to call every second. Notices a takeover.
  void Beat();
  // Removes the guard file when it is still this session's.
  void Release();

  GuardState State() const { return state_; }
  // The host named in the guard that refused this session.
  const std::string& HolderHost() const { return holder_host_; }

 private:
  bool TryCreate();
  bool TryTakeOver(const GuardHolder& stale);
  bool StillOurs() const;
  void Write();

  GuardState state_ = GuardState::kNone;
  std::string guard_path_;
  GuardHolder self_;
  std::string holder_host_;
  std::uint32_t last_beat_ = 0;
};

// True the first time it is asked in this run of the station: the organiser
// hears once, not at every login, that the folder takes no guard.
bool FirstUnguardedNotice();
// Forgets that the notice was given, as a new run of the station would.
void ForgetUnguardedNotice();

}  // namespace kvizor
