#pragma once
// Bringing a station's shadow copies back into the room's folder after the
// share stayed away: each copy goes back only where it holds more of the
// session than the folder does.
#include <string>
#include <vector>

namespace kvizor::tool {

enum class RestoreAction { kCopied, kLeft, kFailed };

// What became of one shadow copy. Texts are UTF-8.
struct RestoreLine {
  std::string name;  // "003-007.p"
  RestoreAction action = RestoreAction::kLeft;
  std::string reason;
};

// Copies the protocol files of `shadow_folder` into `folder` where the
// folder has no readable record of that session or one that has come less
// far (stage, then clip, then test time); leaves the rest, and copies of
// sessions that run on a station now. One line per copy, in name order.
// Throws Failure when `shadow_folder` cannot be listed.
std::vector<RestoreLine> RestoreShadows(const std::string& folder,
                                        const std::string& shadow_folder);

}  // namespace kvizor::tool
