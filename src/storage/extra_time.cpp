/*
 * Turns the [ExtraTime] lines of an INI text into a table of participants and their extra time,
 * and does the sums and wording for time limits. ExtraTimeTable sorts each line into an entry or a
 * fault, and For looks a participant up. ExtraMs turns the result into milliseconds for a given
 * bank limit. RecordExtraMs puts these in the session record, from which SessionLimitMs later
 * takes them instead of the table. The Duration functions only format a span and share
 * SecondsOfMinute.
 */
#include "storage/extra_time.h"

#include <strings.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/clock.h"
#include "platform/cp1251.h"
#include "storage/manual.h"

namespace kvizor {
namespace {

constexpr std::string_view kSection = "ExtraTime";

bool IsExtraTimeSection(const IniSection& section) {
  return section.name.size() == kSection.size() &&
         strncasecmp(section.name.c_str(), kSection.data(), kSection.size()) == 0;
}

// One to three decimal digits in 1..highest: station and participant
// numbers as typed at login, percentages and minutes.
std::optional<int> Number(std::string_view digits, int highest) {
  // At most three digits, so the sum below cannot overflow. Leading zeros count towards the three:
  // "007" is 7, but "0050" is refused.
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > highest) return std::nullopt;
  return value;
}

struct Participant {
  int host = 0, user = 0;
};

// "007-012"
std::optional<Participant> ParticipantOf(std::string_view text) {
  // Splits at the first dash; a second one falls into the user part, where Number refuses it.
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto host = Number(text.substr(0, dash), 999);
  const auto user = Number(text.substr(dash + 1), 999);
  if (!host || !user) return std::nullopt;
  return Participant{*host, *user};
}

// "50%" or "+30"
std::optional<ExtraTime> ExtraTimeOf(std::string_view text) {
  // The percent sign is looked at first: "+50%" comes here, fails in Number because of the plus,
  // and is not tried as minutes.
  if (text.size() > 1 && text.back() == '%') {
    const auto percent = Number(text.substr(0, text.size() - 1), kMaxExtraPercent);
    if (percent) return ExtraTime{ExtraTime::Unit::kPercent, *percent};
  } else if (text.size() > 1 && text.front() == '+') {
    const auto minutes = Number(text.substr(1), kMaxExtraMinutes);
    if (minutes) return ExtraTime{ExtraTime::Unit::kMinutes, *minutes};
  }
  return std::nullopt;
}

// The seconds within the minute, with the part of a second after a comma
// and no trailing zeros: "5", "18,6", "0,05".
std::string SecondsOfMinute(std::int64_t ms) {
  const std::int64_t within = ms % kMinuteMs;
  std::string text = std::to_string(within / 1000);
  if (const std::int64_t part = within % 1000; part > 0) {
    // Adding 1000 keeps the leading zeros: 50 ms gives "1050", then "050", then "05", so the text
    // is "0,05". As the part is above zero, a digit other than 0 is there to stop the erasing.
    std::string digits = std::to_string(1000 + part).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "," + digits;
  }
  return text;
}

// The line as the organiser wrote it, for the box.
std::string Shown(const std::string& text) {
  return IsUtf8(text) ? Cp1251FromUtf8(text) : text;
}

}  // namespace

// 7 minutes at 33 % are 7 · 600 · 33 = 138600 ms. The product is made in 64 bits and then capped
// at the 32-bit maximum, which 400 % reaches from a limit of 8948 minutes.
std::int32_t ExtraMs(const ExtraTime& extra, std::int32_t maxi_time) {
  if (maxi_time <= 0) return 0;
  // Percent of minutes in ms is minutes · 600 · percent: exact, no rounding.
  const std::int64_t ms = extra.unit == ExtraTime::Unit::kPercent
                              ? std::int64_t{maxi_time} * 600 * extra.amount
                              : std::int64_t{extra.amount} * kMinuteMs;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(ms, std::numeric_limits<std::int32_t>::max()));
}

ExtraTimeTable::ExtraTimeTable(const IniText& text) {
  for (std::size_t i = 0; i < text.sections.size(); ++i) {
    const IniSection& section = text.sections[i];
    if (!IsExtraTimeSection(section)) continue;
    for (const IniEntry& entry : section.entries) Add(entry);
    // Lines of the section that are not Key=Value at all.
    const int end =
        i + 1 < text.sections.size() ? text.sections[i + 1].line : std::numeric_limits<int>::max();
    // A fault carries only its line number, so it belongs to this section if it lies between this
    // header and the next. Lines that are not UTF-8 are passed over because they are parsed as
    // usual and judged by their content.
    for (const IniFaultAt& fault : text.faults)
      if (fault.fault != IniFault::kNotUtf8 && fault.line > section.line && fault.line < end)
        faults_.push_back({fault.line, Shown(fault.text), "это не запись вида 007-012=50%"_cp});
  }
  // Bad entries were added before the lines that are not Key=Value, section by section; the sort
  // brings them into the order of the file.
  std::stable_sort(
      faults_.begin(), faults_.end(),
      [](const ExtraTimeFault& a, const ExtraTimeFault& b) { return a.line < b.line; });
}

// Adds either one entry or one fault. A key without ".." is a range of one, its last participant
// being the first. The checks go in this order because host and user can be compared only once
// both ends are known to be valid.
void ExtraTimeTable::Add(const IniEntry& entry) {
  const std::string_view key = entry.key;
  const auto dots = key.find("..");
  const auto first = ParticipantOf(key.substr(0, dots));
  const auto last = dots == std::string_view::npos ? first : ParticipantOf(key.substr(dots + 2));
  const auto extra = ExtraTimeOf(entry.value);
  const auto fault = [&](const char* reason) {
    faults_.push_back({entry.line, Shown(entry.key + "=" + entry.value), Cp1251FromUtf8(reason)});
  };
  if (!first || !last)
    fault("номер не вида 007-012 или 007-013..007-015 (числа от 1 до 999)");
  else if (first->host != last->host)
    fault("диапазон охватывает разные пункты тестирования");
  else if (first->user > last->user)
    fault("диапазон задан в обратном порядке");
  else if (!extra)
    fault("время не вида 50% (от 1 до 400 процентов) или +30 (от 1 до 999 минут)");
  else
    entries_.push_back({first->host, first->user, last->user, *extra});
}

// Searched from the end, so the later line wins. After "007-013..007-015=+30" and then
// "007-014=50%", participant 14 gets 50 % and participant 15 gets 30 minutes.
std::optional<ExtraTime> ExtraTimeTable::For(int host, int user) const {
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
    if (entry->host == host && entry->first_user <= user && user <= entry->last_user)
      return entry->extra;
  return std::nullopt;
}

// Without faults this is still the heading line, so look at Faults() first.
std::string ExtraTimeTable::FaultReport() const {
  std::string report = "Ошибки в разделе [ExtraTime] файла kvizor.ini:"_cp;
  for (const ExtraTimeFault& fault : faults_)
    report += "\n"_cp + "строка "_cp + std::to_string(fault.line) + ": " + fault.text + " - " +
              fault.reason;
  return report;
}

// A negative number in the record counts as no extra time.
std::int32_t RecordedExtraMs(const TManual& store) {
  return std::max(0, store.ReadInteger("Info", "ExtraTime", 0));
}

void RecordExtraMs(TManual& store, std::int32_t extra_ms) {
  store.WriteInteger("Info", "ExtraTime", extra_ms);
}

// A bank without a limit stays without one, whatever extra time is passed.
std::int64_t ExtendedLimitMs(std::int32_t maxi_time, std::int32_t extra_ms) {
  if (maxi_time <= 0) return 0;
  return maxi_time * kMinuteMs + std::max(0, extra_ms);
}

std::int64_t SessionLimitMs(std::int32_t maxi_time, const TManual& store) {
  return ExtendedLimitMs(maxi_time, RecordedExtraMs(store));
}

std::string DurationWords(std::int64_t ms) {
  ms = std::max<std::int64_t>(ms, 0);
  const std::int64_t minutes = ms / kMinuteMs;
  const bool whole = ms % kMinuteMs == 0;
  // Zero counts as whole, so it gives "0" minutes and not an empty text. Below a minute the
  // minutes are left out and the seconds stand alone.
  std::string text = minutes > 0 || whole ? std::to_string(minutes) + " мин."_cp : "";
  if (!whole) text += (text.empty() ? "" : " ") + SecondsOfMinute(ms) + " с."_cp;
  return text;
}

std::string DurationMinutes(std::int64_t ms) {
  ms = std::max<std::int64_t>(ms, 0);
  std::string text = std::to_string(ms / kMinuteMs);
  if (ms % kMinuteMs == 0) return text;
  const std::string seconds = SecondsOfMinute(ms);
  // Pads the seconds to two digits before any comma: "5" and "5,2" become ":05" and ":05,2", while
  // "18,6" stays as it is.
  const bool one_digit = seconds.size() == 1 || seconds[1] == ',';
  return text + (one_digit ? ":0" : ":") + seconds;
}

// Unlike the two text forms, this does not raise a negative span to zero.
double DurationAsMinutes(std::int64_t ms) {
  return static_cast<double>(ms) / kMinuteMs;
}

}  // namespace kvizor
