#pragma once
// The one worker that carries session records to the shared protocol
// folder. A share that is slow, hung or full must never stop a window, its
// keys or its clock: the window's thread puts each record on the station's
// own disk, hands its bytes over here and goes on. This thread writes them
// to the share in order, the latest record of a session winning, keeps the
// session's guard alive and finds out when the session went on elsewhere.
// It touches nothing but files; it is the station's only second thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "storage/save_steps.h"
#include "storage/session_guard.h"

namespace kvizor {

class Clock;

// One session's way to the share, as the window's thread sees it.
struct ShareStatus {
  bool outage = false;   // the last try at the share failed
  bool lost = false;     // the guard was found gone or another's: no more writes
  std::string lost_to;   // the host that took the session over, when known
  bool waiting = false;  // a record has not reached the share yet
};

class ShareLane {
 public:
  virtual ~ShareLane() = default;
  // Queues the record's bytes; a record queued later replaces one that
  // has not been written yet.
  virtual void Post(std::string bytes) = 0;
  // Lets the guard go once the last record is on the share; a share that
  // never answers again leaves the guard to age.
  virtual void Release() = 0;
  virtual ShareStatus Status() const = 0;
};

class ShareWriter {
 public:
  // Beats and gaps are judged by `clock`'s tick.
  explicit ShareWriter(Clock& clock);
  ~ShareWriter();
  ShareWriter(const ShareWriter&) = delete;
  ShareWriter& operator=(const ShareWriter&) = delete;

  // Takes over the guard of the session whose record is `path` (held, or
  // unguarded where the folder takes no guard). An earlier lane of the same
  // path from this station stops writing: the new session has the newer
  // record.
  std::shared_ptr<ShareLane> Open(const std::string& path, std::unique_ptr<SessionGuard> guard);
  // The tick of the clock the worker judges by.
  std::uint32_t Tick() const;
  // The time the station's saves spent on each step, the worker's included.
  SaveSteps& Steps();
  // Sessions whose latest record has not reached the share.
  int WaitingSessions() const;
  // Runs a pass at once instead of at the next due time: after a change of
  // the clock in tests, or when the caller knows the share is back.
  void Nudge();
  // Until nothing waits for the share and no write is under way, or
  // `limit` has passed; true when idle.
  bool WaitIdle(std::chrono::milliseconds limit);
  // Until every session's latest record is on the share, or `limit` has
  // passed; true when they are.
  bool WaitDelivered(std::chrono::milliseconds limit);
  // Ends the thread, waiting at most `limit` for a write under way; false
  // when it is stuck on a share that does not answer (it is then left to
  // the end of the program).
  bool Stop(std::chrono::milliseconds limit);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// How long the station waits between tries at a share that failed.
inline constexpr std::uint32_t kShareRetryMs = 1000;
// A guard not rewritten for this long by the station's clock (a stalled or
// suspended station) must be proven this session's before the next write.
inline constexpr std::uint32_t kGapMs = 60000;

}  // namespace kvizor
