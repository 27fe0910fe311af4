#pragma once
// The station's own settings, given once on the station by the organiser:
// /etc/kvizor/station.conf with lines "key=value" ("#" starts a comment).
// So far one key: station=7, the number this station proposes at login.
#include <optional>
#include <string>

namespace kvizor {

inline constexpr char kStationConfPath[] = "/etc/kvizor/station.conf";

// The station number (1..999) from the file at `path`; nothing when the file
// is missing, unreadable, not a regular file, too large or gives no valid
// number, so that the station then proposes as it would without it.
std::optional<int> ReadStationNumber(const std::string& path);

}  // namespace kvizor
