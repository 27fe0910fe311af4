#pragma once
// Extra time for the participants entitled to it. The organiser lists them
// in the [ExtraTime] section of kvizor.ini, one station-participant number
// or a range within one station per line, with a share of the bank's limit
// or a number of minutes:
//   007-012=50%
//   007-013..007-015=+30
// A later line wins over an earlier one. The extra time a session gets is
// recorded in its record when it starts, so a resumed session keeps it
// whatever the file says by then.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/ini_file.h"

namespace kvizor {

class TManual;

inline constexpr int kMaxExtraPercent = 400;
inline constexpr int kMaxExtraMinutes = 999;

struct ExtraTime {
  enum class Unit { kPercent, kMinutes };
  Unit unit = Unit::kPercent;
  int amount = 0;  // 1..kMaxExtraPercent or 1..kMaxExtraMinutes
};

// The extra milliseconds for a bank limit of `maxi_time` minutes, exact to
// the millisecond; 0 for a bank without a limit, which has nothing to extend.
std::int32_t ExtraMs(const ExtraTime& extra, std::int32_t maxi_time);

struct ExtraTimeFault {
  int line = 0;
  std::string text;    // the line as written, CP1251
  std::string reason;  // CP1251
};

class ExtraTimeTable {
 public:
  ExtraTimeTable() = default;
  // The entries of every [ExtraTime] section of the text, and every line of
  // those sections that is not a well-formed entry.
  explicit ExtraTimeTable(const IniText& text);

  // The extra time of the last line that names this participant.
  std::optional<ExtraTime> For(int host, int user) const;
  const std::vector<ExtraTimeFault>& Faults() const { return faults_; }
  // The faults as one message for a box (CP1251), each with its line.
  std::string FaultReport() const;

 private:
  struct Entry {
    int host = 0, first_user = 0, last_user = 0;
    ExtraTime extra;
  };
  void Add(const IniEntry& entry);

  std::vector<Entry> entries_;
  std::vector<ExtraTimeFault> faults_;
};

// [Info] ExtraTime: the extra milliseconds recorded when the session
// started; 0 when it got none.
std::int32_t RecordedExtraMs(const TManual& store);
void RecordExtraMs(TManual& store, std::int32_t extra_ms);

// The time limit in milliseconds: the bank's minutes and the extra time;
// 0 (none) when the bank has no limit.
std::int64_t ExtendedLimitMs(std::int32_t maxi_time, std::int32_t extra_ms);
// The same with the extra time the session record holds.
std::int64_t SessionLimitMs(std::int32_t maxi_time, const TManual& store);

// The forms in which a span of time such as the extra time is shown, each
// exact: a share of the limit need not be whole minutes, nor whole seconds
// (7 minutes at 33 % are 2 minutes 18.6 seconds).
// Words for a box (CP1251): "12 мин. 30 с.", "30 с." below a minute,
// "10 мин." when whole, "2 мин. 18,6 с.".
std::string DurationWords(std::int64_t ms);
// A clock's minutes and seconds, "37:30", or the minutes alone when whole,
// "40"; "9:18,6" for a part of a second.
std::string DurationMinutes(std::int64_t ms);
// Minutes as a number for tables and programs: 12.5.
double DurationAsMinutes(std::int64_t ms);

}  // namespace kvizor
