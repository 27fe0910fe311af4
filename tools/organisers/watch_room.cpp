/*
 * Turns a folder of protocol files into the text table a proctor watches. A refresh lists the
 * folder, decodes the files that changed or are still settling, and decides whether a failed read
 * replaces the row already shown. The rows live in files_, which a refresh replaces as a whole at
 * its end, so the rows handed out belong to the last completed one. Formatting judges them against
 * a single moment passed in by the caller, which keeps the summary counts and the alarms in
 * agreement.
 */
#include "organisers/watch_room.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "common/cli.h"
#include "common/protocol_file.h"
#include "organisers/session_stage.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "storage/extra_time.h"
#include "storage/manual.h"
#include "storage/session_guard.h"
#include "storage/share_clock.h"

namespace kvizor::tool {
namespace {

// "12 из 37:30": the limit with extra time keeps its seconds.
constexpr std::size_t kMinutesWidth = 14;

// A Failure becomes a row that carries its reason, so one bad file does not keep the others from
// being listed. Refresh fills in the saved and guard times.
SessionLine ReadLine(const std::filesystem::path& path) {
  SessionLine line;
  line.session = path.stem().string();
  TManual store;
  try {
    // An empty file is a login cut off or under way.
    if (std::string bytes = ReadProtocolBytesToEnd(path.string()); !bytes.empty())
      DecodeProtocolFile(std::move(bytes), path.string(), store);
  } catch (const Failure& failure) {
    line.problem = ReasonOf(failure);
    line.stage = "—";
    return line;
  }
  line.name = Utf8FromCp1251(store.ReadString("Formular", "Fio", ""));
  line.stage = StageWord(store);
  line.tasks_seen = store.ReadInteger("Info", "Clip", 0);
  line.task_count = store.ReadInteger("Bank", "Counter", 0);
  line.minutes = store.ReadInteger("Info", "Time", 0) / kMinuteMs;
  // The participant's extra time is part of the limit the proctor watches.
  line.limit_ms = SessionLimitMs(store.ReadInteger("Test", "MaxiTime", 0), store);
  return line;
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
std::size_t Width(const std::string& utf8) {
  std::size_t width = 0;
  // Continuation bytes look like 10xxxxxx, so "Этап", eight bytes long, counts as four.
  for (const char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// Cutting first keeps the unsigned subtraction from wrapping when the text is longer than the
// column.
std::string Pad(const std::string& utf8, std::size_t width) {
  const std::string cut = FitToWidth(utf8, width);
  return cut + std::string(width - Width(cut), ' ');
}

// A file time ahead of the clock counts as age 0. Units round down: 119 gives one minute, 7199 one
// hour.
std::string AgeText(std::time_t seconds) {
  if (seconds < 60) return std::to_string(std::max<std::time_t>(seconds, 0)) + " с назад";
  if (seconds < 3600) return std::to_string(seconds / 60) + " мин назад";
  return std::to_string(seconds / 3600) + " ч назад";
}

// What the proctor must act on, in capitals; empty when all is well.
std::string Alarms(const SessionLine& line, std::time_t now) {
  std::string alarms = StationStopped(line, now) ? "СТАНЦИЯ НЕ СОХРАНЯЕТ" : "";
  if (GuardSilent(line, now))
    alarms += (alarms.empty() ? "" : ", ") + std::string("СТАНЦИЯ МОЛЧИТ ") +
              std::to_string(now - *line.guard_rewritten) + " с";
  return alarms;
}

std::string Row(const SessionLine& line, std::time_t now) {
  const std::string alarms = Alarms(line, now);
  if (!line.problem.empty())
    return Pad(line.session, 9) + line.problem + ", сохранён " + AgeText(now - line.saved) +
           (alarms.empty() ? "" : "   " + alarms);
  const std::string task = line.task_count > 0 ? std::to_string(line.tasks_seen) + " из " +
                                                     std::to_string(line.task_count)
                                               : "";
  const std::string minutes = std::to_string(line.minutes) +
                              (line.limit_ms > 0 ? " из " + DurationMinutes(line.limit_ms) : "");
  return Pad(line.session, 9) + Pad(line.name, 24) + Pad(line.stage, 13) + Pad(task, 11) +
         Pad(minutes, kMinutesWidth) +
         (alarms.empty() ? AgeText(now - line.saved) : Pad(AgeText(now - line.saved), 14) + alarms);
}

}  // namespace

// Strictly over the limit: an age of 120 s passes, 121 s is flagged. Unreadable files carry
// another stage word and are not flagged here.
bool StationStopped(const SessionLine& line, std::time_t now) {
  return line.stage == "тест" && now - line.saved > kStoppedAfterSeconds;
}

// Unlike the check above, this one also covers unreadable files, whose stage is a dash.
bool GuardSilent(const SessionLine& line, std::time_t now) {
  return line.stage != "результат" && line.guard_rewritten &&
         now - *line.guard_rewritten > kGuardSilentAfterSeconds;
}

std::size_t RoomScan::Refresh() {
  std::map<std::string, Entry> seen;
  std::size_t read = 0;
  for (const auto& path : ProtocolFiles(folder_)) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) continue;  // gone since the listing
    const std::int64_t mtime_ns =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    const std::string name = path.filename().string();
    const auto old = files_.find(name);
    const Entry* before = old != files_.end() ? &old->second : nullptr;
    Entry entry;
    // A settling entry is read again even if its time and size stand still.
    if (before && !before->settling && before->mtime_ns == mtime_ns &&
        before->size == status.st_size) {
      entry = *before;
    } else {
      // The time and size were taken before the read, so a file replaced in between differs from
      // them at the next refresh and is read again.
      Entry fresh{mtime_ns, status.st_size, ReadLine(path)};
      fresh.line.saved = status.st_mtim.tv_sec;
      entry = Settle(before, std::move(fresh));
      ++read;
    }
    // The guard is rewritten without the record changing: looked at every time.
    const auto guard = FileTime(GuardPathOf(path.string()));
    // Set for carried-over entries too, so a guard that has gone clears the old time.
    entry.line.guard_rewritten =
        guard ? std::optional<std::time_t>(static_cast<std::time_t>(*guard)) : std::nullopt;
    seen.emplace(name, std::move(entry));
  }
  // Files gone from the folder drop out here, and a listing that throws leaves the previous rows
  // in place.
  files_ = std::move(seen);
  return read;
}

RoomScan::Entry RoomScan::Settle(const Entry* old, Entry read) {
  if (read.line.problem.empty()) return read;
  const std::uint32_t now = CurrentClock().TickCount();
  // Retries keep the tick of the first failure: failing since 1000, the file is still held back at
  // 2999 and its problem is shown at 3000.
  const std::uint32_t since = old && old->settling ? old->failing_since : now;
  if (TicksBetween(since, now) >= kSettleMs) return read;
  Entry kept;
  if (old) {
    // The old save time stays with the old row, so the age shown is that of the state shown.
    kept = *old;
  } else {
    kept.line.session = read.line.session;
    kept.line.stage = kUpdatingStage;
    kept.line.saved = read.line.saved;
  }
  kept.settling = true;
  kept.failing_since = since;
  return kept;
}

bool RoomScan::Settling() const {
  return std::any_of(files_.begin(), files_.end(),
                     [](const auto& file) { return file.second.settling; });
}

std::vector<SessionLine> RoomScan::Lines() const {
  std::vector<SessionLine> lines;
  for (const auto& [name, entry] : files_) lines.push_back(entry.line);
  return lines;
}

RoomTime RoomNow(const std::string& folder) {
  if (const auto share = ShareNow(folder)) return {static_cast<std::time_t>(*share), true};
  return {std::time(nullptr), false};
}

// Session i stands at index i + 2, after the summary and the titles; callers pair rows with lines
// by that offset.
std::vector<std::string> RoomTable(const std::string& folder, const std::vector<SessionLine>& lines,
                                   RoomTime time) {
  const std::time_t now = time.now;
  int testing = 0, stopped = 0, silent = 0;
  for (const SessionLine& line : lines) {
    testing += line.stage == "тест";
    stopped += StationStopped(line, now);
    silent += GuardSilent(line, now);
  }
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", std::localtime(&now));
  std::vector<std::string> table = {
      "Папка " + folder + "   сеансов: " + std::to_string(lines.size()) +
          ", в тесте: " + std::to_string(testing) + ", не сохраняют: " + std::to_string(stopped) +
          ", молчат: " + std::to_string(silent) + "   " + clock +
          (time.share_clock ? "" : " (часы этой машины: в папку нельзя писать)"),
      Pad("Сеанс", 9) + Pad("ФИО", 24) + Pad("Этап", 13) + Pad("Задание", 11) +
          Pad("Минуты", kMinutesWidth) + "Сохранён"};
  for (const SessionLine& line : lines) table.push_back(Row(line, now));
  return table;
}

// Stops at the first byte of the character after the last that fits, so no character is split:
// "Этап" in 2 columns is cut at byte 4 and gives "Эт".
std::string FitToWidth(const std::string& utf8, std::size_t columns) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && width++ == columns)
      return utf8.substr(0, i);
  return utf8;
}

}  // namespace kvizor::tool
