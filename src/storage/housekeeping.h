#pragma once
// Tidying a protocol folder at login: what crashed saves, takeovers and
// clock probes left behind.
#include <string>
#include <vector>

#include "storage/station_process.h"

namespace kvizor {

// Files of a step that takes seconds ("NNN-NNN.p.<hex>.tmp" of a save,
// "NNN-NNN.p.lock.<hex>.claim" and ".stale" of a takeover, ".kvizor-clock.<hex>"
// of a clock probe) older than this by the share's clock belong to a
// station that died or lost the share in the middle of it.
inline constexpr double kAbandonedSeconds = 600;

// Removes such files from `folder`; a save's temporary file stays while its
// session holds a live guard. Returns the names removed. Does nothing where
// the share's time cannot be read (a folder that takes no probe takes no
// removal either).
std::vector<std::string> RemoveAbandonedFiles(const std::string& folder, StationProcess& process);

}  // namespace kvizor
