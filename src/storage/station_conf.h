#pragma once
// The station's own settings, given once on the station by the organiser:
// /etc/kvizor/station.conf with lines "key=value" ("#" starts a comment).
// So far one key: the number this station proposes at login, either
// station=7 or station=hostname (the last group of digits of the machine's
// host name: class-pc-07 gives 7), so that one file serves every station
// of a cloned image.
#include <optional>
#include <string>
#include <string_view>

namespace kvizor {

inline constexpr char kStationConfPath[] = "/etc/kvizor/station.conf";

struct StationSetting {
  std::optional<int> number;  // 1..999
  std::string problem;        // why the value gives no number (CP1251), or empty
};

// The station number from the settings' text, a station=hostname taking it
// from `host_name`. A value that gives no number 1..999 leaves the number
// empty and says why; no station line at all is no problem.
StationSetting ParseStationConf(std::string_view text, std::string_view host_name);

// This machine's host name; empty when it cannot be read.
std::string MachineHostName();

// The station number (1..999) from the file at `path`; nothing when the file
// is missing, unreadable, not a regular file, too large or gives no valid
// number, so that the station then proposes as it would without it. A value
// that gives no number is told to the organiser in an information box.
std::optional<int> ReadStationNumber(const std::string& path,
                                     const std::string& host_name = MachineHostName());

}  // namespace kvizor
