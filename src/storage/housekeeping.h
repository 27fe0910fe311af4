#pragma once
// Tidying a protocol folder at login: what crashed saves left behind.
#include <string>
#include <vector>

namespace kvizor {

// Temporary files of a save ("NNN-NNN.p.<hex>.tmp") older than this by the
// share's clock belong to a save that will never finish: no save takes more
// than a few seconds.
inline constexpr double kAbandonedSeconds = 600;

// Removes from `folder` the temporary files of saves older than
// kAbandonedSeconds by the share's clock whose session holds no live guard.
// Returns the names removed. Does nothing where the share's time cannot be
// read (a folder that takes no probe takes no removal either).
std::vector<std::string> RemoveAbandonedTemporaries(const std::string& folder);

}  // namespace kvizor
