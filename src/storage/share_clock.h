#pragma once
// Times on a shared folder as its file server keeps them. Stations in a room
// rarely agree on the time; the server stamps every file it writes with its
// own clock, so ages of files on a share are judged against that clock.
#include <cstdint>
#include <optional>
#include <string>

namespace kvizor {

// Seconds since the epoch, with the fraction the file system keeps.
using ShareSeconds = double;

// The server's present time: the modification time it gives a fresh probe
// file created (and removed at once) in `folder`. Nothing when the folder
// takes no new file (read-only, gone, full).
std::optional<ShareSeconds> ShareNow(const std::string& folder);

// The modification time of `path` as the server reports it; nothing when it
// cannot be examined.
std::optional<ShareSeconds> FileTime(const std::string& path);

}  // namespace kvizor
