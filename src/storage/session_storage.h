#pragma once
// Where a session's record goes: the station's shadow copy on its own disk,
// at once, and the protocol file on the (shared) protocol folder through
// the station's worker, guarded against a second station. A save that is on
// the station's disk is not lost; the share catches up by itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "storage/session_guard.h"
#include "storage/share_writer.h"
#include "storage/station_share.h"

namespace kvizor {

class TManual;

enum class SaveOutcome {
  kSaved,  // on the station's disk (the share following) or on the share
  kLost,   // neither took it: the record lives only in memory
};

// What the window's thread has to hear of the share since it last asked.
enum class ShareNotice {
  kNone,
  kOutage,     // the share stopped taking the records; they wait on this station
  kBack,       // the share took the records again
  kMovedAway,  // the session went on at another station; see LostTo()
};

class SessionStorage {
 public:
  explicit SessionStorage(StationShare& station) : station_(station) {}
  ~SessionStorage() { Release(); }
  SessionStorage(const SessionStorage&) = delete;
  SessionStorage& operator=(const SessionStorage&) = delete;

  // At login: guards the session of `path`, letting go of an earlier guard.
  GuardState Acquire(const std::string& path);
  // The guard's state; kLost once the worker found the session taken over.
  GuardState State() const;
  // After a refusal: the host named by the guard, and for a silent holder
  // the seconds until the session opens here. After a takeover: the host
  // the guard was taken from.
  const std::string& HolderHost() const { return guard_->HolderHost(); }
  std::optional<int> SecondsUntilFree() const { return guard_->SecondsUntilFree(); }
  // Writes the session's id into its guard.
  void NameSession(const std::string& session_id) { guard_->NameSession(session_id); }
  // While the login runs, which waits for the share anyway, the guard is
  // kept on the window's thread: rewritten here once a heartbeat is due.
  void BeatAtLogin();
  // The session is under way: from now on the worker keeps the guard and
  // carries the records of `path` to the share, and no save waits for it.
  void Start(const std::string& path);
  // Lets the guard go: at once before Start, else once the last record is
  // on the share.
  void Release();

  // Puts the record on the station's disk and, once started, hands it to
  // the worker for the share; before that (at login) writes the share at
  // once. The first save of a session sets aside a shadow copy of another
  // session under the same name. Without shadow copies, or when the
  // station's disk refuses, the share is written at once. After the session
  // went on elsewhere, only the shadow copy is written.
  SaveOutcome Save(const TManual& record, const std::string& path, const std::string& passphrase);
  // One notice per call, oldest first; kNone when nothing changed.
  ShareNotice Poll();
  // The host that took the session over, when known.
  std::string LostTo() const;
  // The shadow copy of `path`, or empty when shadows are not kept.
  std::string ShadowOf(const std::string& path) const;

  StationShare& Station() { return station_; }

 private:
  bool WriteShadowOf(const TManual& record, const std::string& path, const std::string& passphrase,
                     const std::string& bytes);

  StationShare& station_;
  std::unique_ptr<SessionGuard> guard_ = std::make_unique<SessionGuard>(station_.process);
  std::shared_ptr<ShareLane> lane_;
  GuardState started_as_ = GuardState::kNone;
  std::uint32_t last_login_beat_ = 0;
  // A record the share did not take before the start; the worker gets it.
  std::optional<std::string> unsent_;
  bool shadow_checked_ = false;
  bool in_outage_ = false;
  bool moved_away_told_ = false;
};

}  // namespace kvizor
