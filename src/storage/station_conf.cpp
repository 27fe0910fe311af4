/*
 * Turns the text of the settings file into a proposed station number or a message saying why there
 * is none. ReadStationNumber loads the file and hands it to ParseStationConf, which passes the
 * value of each station line to FromValue; that reads the number directly or takes it from the
 * host name. Parsing shows nothing itself: the message travels back in the setting, and
 * ReadStationNumber puts it in a box.
 */
#include "storage/station_conf.h"

#include <unistd.h>

#include <charconv>
#include <climits>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/trim.h"
#include "storage/read_only_file.h"

namespace kvizor {
namespace {

// A settings file of a few lines; a larger one is not this file.
constexpr std::int64_t kMaxStationConf = 64 * 1024;
constexpr int kMaxStation = 999;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number of a run of decimal digits, or nothing outside 1..999.
std::optional<int> StationNumber(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // A run too long for an int ends here with an out-of-range error, while "1000" parses and is
  // turned down by the range check below. "000" has been cut to "0" and fails there too.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  if (number < 1 || number > kMaxStation) return std::nullopt;
  return number;
}

// The last group of digits of a host name: "class-pc-07" → "07".
std::string_view LastDigits(std::string_view host) {
  // Scans backwards, first over trailing non-digits, then over the digits: "lab2-pc07b" gives
  // "07", and a name without digits gives an empty view.
  std::size_t end = host.size();
  while (end > 0 && !IsDigit(host[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && IsDigit(host[begin - 1])) --begin;
  return host.substr(begin, end - begin);
}

// Text that does not convert to CP1251 is shown as "?", so a message can still be built around it.
std::string Shown(std::string_view text) {
  return TryCp1251FromUtf8(text).value_or("?");
}

StationSetting FromHostName(std::string_view host) {
  const std::string_view digits = LastDigits(host);
  if (digits.empty())
    return {std::nullopt, "В имени этого компьютера ("_cp + Shown(host) +
                              ") нет цифр, а station.conf берёт номер станции из него."_cp};
  if (const auto number = StationNumber(digits)) return {number, {}};
  return {std::nullopt, "Номер "_cp + std::string(digits) + " в имени этого компьютера ("_cp +
                            Shown(host) + ") не от 1 до 999."_cp};
}

StationSetting FromValue(std::string_view value, std::string_view host) {
  if (value == "hostname") return FromHostName(host);
  const bool digits_only = !value.empty() && value.find_first_not_of("0123456789") == value.npos;
  if (const auto number = digits_only ? StationNumber(value) : std::nullopt) return {number, {}};
  return {std::nullopt, "Номер станции «"_cp + Shown(value) +
                            "» в station.conf не число от 1 до 999 и не hostname."_cp};
}

}  // namespace

StationSetting ParseStationConf(std::string_view text, std::string_view host_name) {
  StationSetting setting;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = TrimBlanks(text.substr(0, end));
    // The last line may lack a newline; the whole rest is then consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)) != "station") continue;
    // The last line given wins, as an organiser who appends a line expects.
    setting = FromValue(TrimBlanks(line.substr(eq + 1)), host_name);
  }
  // Each station line replaces the whole setting, problem included: "station=7" followed by
  // "station=x" leaves no number, and the reverse order gives 7 with no message.
  return setting;
}

std::string MachineHostName() {
  // The buffer is zeroed and its last byte withheld from the call, so the name stays terminated
  // even if it is cut short.
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::optional<int> ReadStationNumber(const std::string& path, const std::string& host_name) {
  std::string bytes;
  // A file that does not load gives no number without a box; only a bad station value is reported.
  if (ReadSmallFile(path, kMaxStationConf, bytes) != LoadResult::kLoaded) return std::nullopt;
  const StationSetting setting = ParseStationConf(bytes, host_name);
  if (!setting.problem.empty())
    InfoBox(Shown(path) + ":\n"_cp + setting.problem +
            "\nПредложен номер станции, как без этого файла."_cp);
  return setting.number;
}

}  // namespace kvizor
