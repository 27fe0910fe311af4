/*
 * Turns the Scale value of kvizor.ini into a window factor. The figure is parsed into whole
 * hundredths, so it is compared with the permitted scales exactly, without floating-point
 * rounding. A refused value gives factor 1 and a message for the user.
 */
#include "shell/display_scale.h"

#include <optional>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "shell/launcher.h"

namespace kvizor {
namespace {

// A decimal figure with "." or "," in hundredths: "1.25" is 125.
std::optional<int> Hundredths(std::string_view text) {
  const auto point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // One digit before the point and at most two after it, so "1.250" and "10" are refused and the
  // value cannot overflow.
  if (whole.empty() || whole.size() > 1 || fraction.size() > 2) return std::nullopt;
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  int value = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  int scale = 100;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    scale /= 10;
    value = value * 10 + (c - '0');
  }
  // `scale` makes up for missing decimals: "1.5" gives 15 * 10 = 150, "2" gives 2 * 100 = 200.
  return value * scale;
}

}  // namespace

DisplayScale ParseDisplayScale(std::string_view value) {
  if (value.empty()) return {};
  const auto hundredths = Hundredths(value);
  // An unparsed figure is an empty optional, which equals none of these.
  for (const int allowed : {100, 125, 150, 200})
    if (hundredths == allowed) return {allowed / 100.0, {}};
  return {1,
          "В файле kvizor.ini масштаб окон [Display] Scale="_cp + std::string(value) +
              " не годится.\nДопустимы значения 1.25, 1.5 и 2; окна показаны без увеличения."_cp};
}

DisplayScale ReadDisplayScale(const std::string& dir) {
  const TKeeper keeper(AddTrailingSeparator(dir) + "kvizor.ini");
  return ParseDisplayScale(keeper.ReadString("Display", "Scale", ""));
}

}  // namespace kvizor
