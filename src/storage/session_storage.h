#pragma once
// Where a session's record goes: the protocol file on the (shared) protocol
// folder, guarded against a second station, and the station's shadow copy.
// A save that reaches either is not lost; one that reaches only the shadow
// starts an outage, and the next saves try the share again by themselves.
#include <string>

#include "storage/session_guard.h"

namespace kvizor {

class TManual;

enum class SaveOutcome {
  kSaved,     // on the share (and on the shadow where it could be)
  kOnShadow,  // the share refused it; the station's shadow copy holds it
  kLost,      // neither took it: the record lives only in memory
};

class SessionStorage {
 public:
  // Shadow copies go under `shadow_root`; empty keeps none.
  explicit SessionStorage(std::string shadow_root);

  SessionGuard& Guard() { return guard_; }
  // Moves the shadow copies elsewhere from the next save on; empty keeps none.
  void SetShadowRoot(std::string root) { shadow_root_ = std::move(root); }

  // Writes the record to `path` and to its shadow copy. While another
  // station holds the guard it took over, only the shadow is written, so
  // that the record that station now keeps is never overwritten.
  SaveOutcome Save(const TManual& record, const std::string& path, const std::string& passphrase);
  // True for the first caller after a save missed the share; false again
  // until the share has taken a save and missed one anew. Telling the
  // examinee once per outage is enough: the saves go on quietly.
  bool NoticeOutage();
  // The shadow copy of `path`, or empty when shadows are not kept.
  std::string ShadowOf(const std::string& path) const;

 private:
  std::string shadow_root_;
  SessionGuard guard_;
  bool in_outage_ = false;
  bool outage_noticed_ = false;
};

}  // namespace kvizor
