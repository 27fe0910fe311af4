#pragma once
// The room at a glance: a line per protocol file of a folder, re-read only
// when the file changed.
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/session_guard.h"

namespace kvizor::tool {

// What a proctor needs of one session. Texts are UTF-8.
struct SessionLine {
  std::string session;  // station-participant, from the file name
  std::string problem;  // why the file cannot be read, or empty
  std::string name;     // full name
  std::string stage;    // StageWord, or "—" for an unreadable file
  int tasks_seen = 0, task_count = 0;
  int minutes = 0;            // whole minutes used
  std::int64_t limit_ms = 0;  // 0: none
  std::time_t saved = 0;      // last modification of the file
  // The last rewrite of the session's guard, when it has one.
  std::optional<std::time_t> guard_rewritten;
};

// A file that does not decode may be one a station is replacing just now,
// seen through a mount that still holds its old size: it is read again for
// this long before its row calls it damaged. Until then the row keeps the
// file's last good state, or says that it is being updated.
inline constexpr std::uint32_t kSettleMs = 2000;
inline constexpr char kUpdatingStage[] = "обновляется";

// During the test the station saves at least once a minute; a test file
// older than this is a station that stopped.
inline constexpr std::time_t kStoppedAfterSeconds = 120;

bool StationStopped(const SessionLine& line, std::time_t now);

// The station holding a session rewrites its guard every 20 s, even while
// the examinee thinks and nothing is saved. Two missed rewrites and 5 s for
// a server's attribute cache are more than a busy share explains, and the
// flag still comes well inside a minute of a pulled cable, long before the
// guard goes stale (90 s) and the session may be resumed elsewhere.
inline constexpr std::time_t kGuardSilentAfterSeconds = 2 * kHeartbeatMs / 1000 + 5;

// A session not yet finished whose guard has not been rewritten for
// kGuardSilentAfterSeconds: its station lost the share or is gone.
bool GuardSilent(const SessionLine& line, std::time_t now);

class RoomScan {
 public:
  explicit RoomScan(std::string folder) : folder_(std::move(folder)) {}
  // Lists the folder again and reads the files whose modification time or
  // size changed since the last call, and those still settling; returns
  // how many were read. Throws Failure when the folder cannot be listed.
  std::size_t Refresh();
  // Whether a file failed to decode less than kSettleMs ago (by the
  // platform clock) and is to be read again.
  bool Settling() const;
  // One line per file, in order of station and participant.
  std::vector<SessionLine> Lines() const;

 private:
  struct Entry {
    std::int64_t mtime_ns = -1;
    std::int64_t size = -1;
    SessionLine line;  // the state shown
    bool settling = false;
    std::uint32_t failing_since = 0;  // tick of the first failed read
  };
  // The entry for a file that was just read: `read` unless it failed and
  // the file has not yet had kSettleMs to come right.
  static Entry Settle(const Entry* old, Entry read);
  std::string folder_;
  std::map<std::string, Entry> files_;  // by file name: NNN-NNN.p sorts by station
};

// The present time to judge the files' times by. The file server stamps
// them with its own clock, so its clock is read (through a probe file the
// watcher writes into the folder); a folder that may only be read leaves
// the watcher's own clock, which may be off by the machines' skew.
struct RoomTime {
  std::time_t now = 0;
  bool share_clock = false;
};
RoomTime RoomNow(const std::string& folder);

// The table as text lines (UTF-8): a summary, the column titles, then one
// line per session; stopped and silent stations are marked. The summary says so when
// `time` is not the share's.
std::vector<std::string> RoomTable(const std::string& folder, const std::vector<SessionLine>& lines,
                                   RoomTime time);

// The line cut to `columns` characters (not bytes) of UTF-8 text.
std::string FitToWidth(const std::string& utf8, std::size_t columns);

}  // namespace kvizor::tool
