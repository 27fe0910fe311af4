#include "storage/station_conf.h"

#include <charconv>
#include <string_view>

#include "platform/trim.h"
#include "storage/read_only_file.h"

namespace kvizor {
namespace {

// A settings file of a few lines; a larger one is not this file.
constexpr std::int64_t kMaxStationConf = 64 * 1024;

std::optional<int> StationValue(std::string_view value) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (number < 1 || number > 999) return std::nullopt;
  return number;
}

}  // namespace

std::optional<int> ReadStationNumber(const std::string& path) {
  std::string bytes;
  if (ReadSmallFile(path, kMaxStationConf, bytes) != LoadResult::kLoaded) return std::nullopt;
  std::optional<int> station;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = TrimBlanks(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)) != "station") continue;
    // The last line given wins, as an organiser who appends a line expects.
    station = StationValue(TrimBlanks(line.substr(eq + 1)));
  }
  return station;
}

}  // namespace kvizor
