#include "storage/session_storage.h"

#include "storage/masker.h"
#include "storage/replace_file.h"
#include "storage/shadow_copy.h"

namespace kvizor {

SessionStorage::SessionStorage(std::string shadow_root) : shadow_root_(std::move(shadow_root)) {}

SaveOutcome SessionStorage::Save(const TManual& record, const std::string& path,
                                 const std::string& passphrase) {
  guard_.Beat();
  std::string bytes;
  if (!EncodeProtocol(record, passphrase, bytes)) return SaveOutcome::kLost;
  // The local disk first: it answers at once, and the record is safe there
  // before the share is even asked.
  const bool on_shadow = !shadow_root_.empty() && WriteShadow(path, shadow_root_, bytes);
  const bool on_share = guard_.State() != GuardState::kLost && ReplaceFileContents(path, bytes);
  if (on_share) {
    in_outage_ = false;
    outage_noticed_ = false;
    return SaveOutcome::kSaved;
  }
  in_outage_ = true;
  return on_shadow ? SaveOutcome::kOnShadow : SaveOutcome::kLost;
}

bool SessionStorage::NoticeOutage() {
  if (!in_outage_ || outage_noticed_) return false;
  outage_noticed_ = true;
  return true;
}

std::string SessionStorage::ShadowOf(const std::string& path) const {
  return shadow_root_.empty() ? "" : ShadowPathOf(path, shadow_root_);
}

}  // namespace kvizor
