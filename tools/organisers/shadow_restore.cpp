/*
 * Goes through a station's shadow copies and decides for each whether it should replace the record
 * of the same name in the room's folder. The session's guard is taken first, then both records are
 * read and compared, and only a favourable verdict leads to the write. Every copy yields one line
 * with an action and a reason, and a refusal or failure on one does not stop the rest.
 */
#include "organisers/shadow_restore.h"

#include "common/cli.h"
#include "common/load_problem.h"
#include "common/protocol_file.h"
#include "kvizor/installation_settings.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/protocol_progress.h"
#include "storage/read_only_file.h"
#include "storage/replace_file.h"
#include "storage/session_guard.h"

namespace kvizor::tool {
namespace {

// Time is in milliseconds and is cut to whole seconds: 95500 prints as 95.
std::string ProgressText(const RecordProgress& p) {
  return "этап " + std::to_string(p.step) + ", задание " + std::to_string(p.clip) + ", время " +
         std::to_string(p.time / 1000) + " с";
}

// Why the copy at `shadow` should replace the record at `target`, or why
// not; `copy` says which.
std::string Judge(const std::string& shadow, const std::string& target, bool missing_too,
                  bool& copy) {
  // The flag is set anew before each group of returns, so a new return must be placed with care.
  // It starts false: a shadow that cannot be read never replaces anything.
  copy = false;
  TManual kept;
  const LoadResult own = ReadProtocol(kept, shadow, settings::kProtocolPassphrase);
  if (own != LoadResult::kLoaded) return "копия не читается: " + LoadProblem(own);
  TManual there;
  const LoadResult found = ReadProtocol(there, target, settings::kProtocolPassphrase);
  copy = found != LoadResult::kMissing || missing_too;
  if (found == LoadResult::kMissing)
    return missing_too ? "в папке его нет" : "в папке его нет (копируется только с --missing)";
  // From here the target exists. One that cannot be read is replaced whatever missing_too says,
  // and no session ids can be compared for it.
  copy = true;
  if (found != LoadResult::kLoaded) return "в папке он не читается: " + LoadProblem(found);
  copy = false;
  // Must precede the progress test, since stages of two different sessions say nothing about which
  // record is fuller.
  if (!IsSameSession(kept, there)) return "в папке под этим именем другой сеанс";
  const RecordProgress ahead = ProgressOf(kept), behind = ProgressOf(there);
  // Equal progress counts as not ahead, so a second run leaves the records the first one restored.
  if (ahead <= behind) return "в папке запись не короче (" + ProgressText(behind) + ")";
  copy = true;
  return "копия дальше (" + ProgressText(ahead) + " против " + ProgressText(behind) + ")";
}

// Protocol files never exceed this; the copy goes back byte for byte.
bool CopyBack(const std::string& shadow, const std::string& target) {
  std::string bytes;
  // The target is touched only after the whole shadow has been read within the size limit; a
  // failed read leaves it as it was.
  return ReadSmallFile(shadow, kMaxProtocolFile, bytes) == LoadResult::kLoaded &&
         ReplaceFileContents(target, bytes);
}

}  // namespace

std::vector<RestoreLine> RestoreShadows(const std::string& folder, const std::string& shadow_folder,
                                        bool missing_too, StationProcess& process) {
  std::vector<RestoreLine> lines;
  for (const auto& shadow : ProtocolFiles(shadow_folder)) {
    const std::string name = shadow.filename().string();
    const std::string target = folder + "/" + name;
    // No station may start or go on with the session while its record is
    // judged and replaced.
    SessionGuard guard(process);
    // The guard is a local of the loop body, so one hold spans both the judging and the copying of
    // this record, and the next record gets its own.
    if (guard.Acquire(target) == GuardState::kRefused) {
      lines.push_back({name, RestoreAction::kLeft, "сеанс идёт на станции сейчас"});
      continue;
    }
    bool copy = false;
    // Judge fills copy while the line is being built, so the flag may be tested only after this
    // statement. The action stays kLeft unless a copy is tried.
    RestoreLine line{name, RestoreAction::kLeft, Judge(shadow.string(), target, missing_too, copy)};
    if (copy)
      line.action =
          CopyBack(shadow.string(), target) ? RestoreAction::kCopied : RestoreAction::kFailed;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace kvizor::tool
