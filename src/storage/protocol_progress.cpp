/*
 * Reads progress and identity out of session records and decides whether two records belong to one
 * session.
 */
#include "storage/protocol_progress.h"

#include "storage/manual.h"
#include "storage/replace_file.h"

#include <string>

namespace kvizor {

RecordProgress ProgressOf(const TManual& record) {
  return {record.ReadInteger("Info", "Step", 0), record.ReadInteger("Info", "Clip", 0),
          record.ReadInteger("Info", "Time", 0)};
}

std::string SessionIdOf(const TManual& record) {
  return record.ReadString("Info", "Session", "");
}

std::string NewSessionId() {
  return RandomTag() + RandomTag();
}

bool IsSameSession(const TManual& a, const TManual& b) {
  const std::string id = SessionIdOf(a);
  // One id is enough to decide: a record with an id never matches one without.
  if (!id.empty() || !SessionIdOf(b).empty()) return id == SessionIdOf(b);
  const std::string launch = a.ReadString("Step00", "Launch", "");
  // Two absent launch stamps are no match.
  return !launch.empty() && launch == b.ReadString("Step00", "Launch", "");
}

}  // namespace kvizor
