#pragma once
// Bringing a station's shadow copies back into the room's folder after the
// share stayed away: each copy goes back only where it holds more of the
// session than the folder does.
#include <string>
#include <vector>

#include "storage/station_process.h"

namespace kvizor::tool {

enum class RestoreAction { kCopied, kLeft, kFailed };

// What became of one shadow copy. Texts are UTF-8.
struct RestoreLine {
  std::string name;  // "003-007.p"
  RestoreAction action = RestoreAction::kLeft;
  std::string reason;
};

// Copies the protocol files of `shadow_folder` into `folder` where the
// folder holds an unreadable record under that name or a record of the same
// session (by its id) that has come less far (stage, then clip, then test
// time); where it has no record at all only with `missing_too`, since an
// emptied folder would otherwise get back every earlier day. Each copy is
// made holding the session's guard; a session that runs on a station now is
// left. One line per copy, in name order. Throws Failure when
// `shadow_folder` cannot be listed.
std::vector<RestoreLine> RestoreShadows(const std::string& folder, const std::string& shadow_folder,
                                        bool missing_too, StationProcess& process);

}  // namespace kvizor::tool
