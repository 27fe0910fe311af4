#include "storage/session_storage.h"

#include <cstdio>
#include <filesystem>

#include "platform/clock.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/protocol_progress.h"
#include "storage/replace_file.h"
#include "storage/shadow_copy.h"

namespace kvizor {
namespace {

// A shadow copy of an earlier session under the same numbers (the share's
// files collected and the folder used again, or a new session started over
// a record the share lost) is kept beside the new one, never overwritten.
void SetAsideOtherSession(const std::string& shadow, const TManual& record,
                          const std::string& passphrase) {
  std::error_code error;
  if (!std::filesystem::exists(shadow, error)) return;
  TManual earlier;
  const bool loaded = LoadProtocol(earlier, shadow, passphrase);
  if (loaded && IsSameSession(earlier, record)) return;
  const std::string id = loaded ? SessionIdOf(earlier) : "";
  std::rename(shadow.c_str(), (shadow + "." + (id.empty() ? RandomTag() : id) + ".kept").c_str());
}

}  // namespace

GuardState SessionStorage::Acquire(const std::string& path) {
  Release();
  guard_ = std::make_unique<SessionGuard>(station_.process);
  last_login_beat_ = station_.writer.Tick();
  return guard_->Acquire(path);
}

GuardState SessionStorage::State() const {
  if (!lane_) return guard_->State();
  return lane_->Status().lost ? GuardState::kLost : started_as_;
}

void SessionStorage::BeatAtLogin() {
  const std::uint32_t now = station_.writer.Tick();
  if (lane_ || TicksBetween(last_login_beat_, now) < kHeartbeatMs) return;
  last_login_beat_ = now;
  guard_->Beat(false);
}

void SessionStorage::Start(const std::string& path) {
  if (lane_) return;
  started_as_ = guard_->State();
  lane_ = station_.writer.Open(path, std::move(guard_));
  guard_ = std::make_unique<SessionGuard>(station_.process);
  if (unsent_) lane_->Post(std::move(*unsent_));
  unsent_.reset();
}

void SessionStorage::Release() {
  if (lane_) lane_->Release();
  lane_.reset();
  if (guard_) guard_->Release();
  unsent_.reset();
  shadow_checked_ = false;
  in_outage_ = false;
  moved_away_told_ = false;
}

bool SessionStorage::WriteShadowOf(const TManual& record, const std::string& path,
                                   const std::string& passphrase, const std::string& bytes) {
  if (station_.shadow_root.empty()) return false;
  if (!shadow_checked_) SetAsideOtherSession(ShadowOf(path), record, passphrase);
  shadow_checked_ = true;
  return WriteShadow(path, station_.shadow_root, bytes);
}

SaveOutcome SessionStorage::Save(const TManual& record, const std::string& path,
                                 const std::string& passphrase) {
  SaveSteps& steps = station_.writer.Steps();
  std::string bytes;
  {
    const TimedStep timed(steps, SaveStep::kEncode);
    if (!EncodeProtocol(record, passphrase, bytes)) return SaveOutcome::kLost;
  }
  const auto write_shadow = [&] {
    const TimedStep timed(steps, SaveStep::kShadow);
    return WriteShadowOf(record, path, passphrase, bytes);
  };
  if (!lane_) {
    const bool on_shadow = write_shadow();
    if (ReplaceFileContents(path, bytes)) {
      unsent_.reset();
      return SaveOutcome::kSaved;
    }
    if (on_shadow) unsent_ = std::move(bytes);
    return on_shadow ? SaveOutcome::kSaved : SaveOutcome::kLost;
  }
  const bool lost = lane_->Status().lost;
  // The worker starts on the share while the station's disk takes the
  // shadow: the two copies run side by side, not one after the other.
  if (!lost && !station_.shadow_root.empty()) lane_->Post(bytes);
  const bool on_shadow = write_shadow();
  if (on_shadow || lost) return on_shadow ? SaveOutcome::kSaved : SaveOutcome::kLost;
  // Nothing else holds the record: the window waits for the share. The
  // worker has it too, so that no earlier record waiting there is written
  // after it.
  return ReplaceFileContents(path, bytes) ? SaveOutcome::kSaved : SaveOutcome::kLost;
}

ShareNotice SessionStorage::Poll() {
  if (!lane_) return ShareNotice::kNone;
  const ShareStatus status = lane_->Status();
  if (status.lost && !moved_away_told_) {
    moved_away_told_ = true;
    return ShareNotice::kMovedAway;
  }
  if (status.lost || status.outage == in_outage_) return ShareNotice::kNone;
  in_outage_ = status.outage;
  return in_outage_ ? ShareNotice::kOutage : ShareNotice::kBack;
}

std::string SessionStorage::LostTo() const {
  return lane_ ? lane_->Status().lost_to : "";
}

std::string SessionStorage::ShadowOf(const std::string& path) const {
  return station_.shadow_root.empty() ? "" : ShadowPathOf(path, station_.shadow_root);
}

}  // namespace kvizor
