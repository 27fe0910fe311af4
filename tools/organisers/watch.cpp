// watch: the room's protocol files as a table that refreshes in place, for
// the proctor.
#include <curses.h>

#include <langinfo.h>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "common/cli.h"
#include "common/commands.h"
#include "organisers/watch_room.h"

namespace kvizor::tool {

namespace {

// How soon a file that did not decode is read again.
constexpr int kSettleRetryMs = 100;

void PrintOnce(RoomScan& scan, const std::string& folder) {
  scan.Refresh();
  while (scan.Settling()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleRetryMs));
    scan.Refresh();
  }
  for (const std::string& line : RoomTable(folder, scan.Lines(), RoomNow(folder)))
    std::printf("%s\n", line.c_str());
}

// Cyrillic needs a UTF-8 locale for the wide-character curses.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::string(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Rows 0 and 1 are the summary and the titles and always stay; the session
// rows below them scroll from `first`.
void Draw(const std::vector<std::string>& table, const std::vector<SessionLine>& lines,
          std::time_t now, std::size_t first) {
  erase();
  const auto width = static_cast<std::size_t>(COLS > 1 ? COLS - 1 : 79);
  attron(A_BOLD);
  mvaddstr(1, 0, FitToWidth(table[1], width).c_str());
  attroff(A_BOLD);
  mvaddstr(0, 0, FitToWidth(table[0], width).c_str());
  for (int row = 2; row < LINES && first + row < table.size(); ++row) {
    const SessionLine& line = lines[first + row - 2];
    const bool alarm = StationStopped(line, now) || GuardSilent(line, now);
    if (alarm) attron(A_REVERSE | A_BOLD);
    mvaddstr(row, 0, FitToWidth(table[first + row], width).c_str());
    if (alarm) attroff(A_REVERSE | A_BOLD);
  }
  refresh();
}

// The first session row shown after a scrolling key, kept on the table.
std::size_t Scrolled(int key, std::size_t first, std::size_t sessions) {
  const std::size_t page = LINES > 3 ? static_cast<std::size_t>(LINES - 3) : 1;
  switch (key) {
    case KEY_DOWN:
      ++first;
      break;
    case KEY_UP:
      first = first > 0 ? first - 1 : 0;
      break;
    case KEY_NPAGE:
      first += page;
      break;
    case KEY_PPAGE:
      first = first > page ? first - page : 0;
      break;
    case KEY_HOME:
      first = 0;
      break;
    case KEY_END:
      first = sessions;
      break;
  }
  const std::size_t visible = LINES > 2 ? static_cast<std::size_t>(LINES - 2) : 1;
  return std::min(first, sessions > visible ? sessions - visible : 0);
}

// Until q or Ctrl+C. Raw mode delivers Ctrl+C as a key, so the terminal is
// always restored.
void RunLive(RoomScan& scan, const std::string& folder, int interval_s) {
  UseUtf8Locale();
  initscr();
  raw();
  noecho();
  curs_set(0);
  keypad(stdscr, TRUE);
  try {
    std::size_t first = 0;
    for (int key = ERR; key != 'q' && key != 'Q' && key != 3; key = getch()) {
      // Only the timeout reads the folder again; keys just move the view.
      if (key == ERR) scan.Refresh();
      const auto lines = scan.Lines();
      const RoomTime time = RoomNow(folder);
      first = Scrolled(key, first, lines.size());
      Draw(RoomTable(folder, lines, time), lines, time.now, first);
      timeout(scan.Settling() ? kSettleRetryMs : interval_s * 1000);
    }
  } catch (...) {
    endwin();
    throw;
  }
  endwin();
}

}  // namespace

int RunWatch(const Arguments& argv) {
  const Args args(
      argv,
      {.valued = {"interval"}, .switches = {"once"}, .min_positional = 1, .max_positional = 1});
  long long interval = 2;
  if (const auto text = args.Value("interval")) {
    const auto value = ParseWholeNumber(*text, 1, 3600);
    if (!value) throw UsageError("--interval: целое число секунд от 1 до 3600");
    interval = *value;
  }
  const std::string& folder = args.Positional()[0];
  RoomScan scan(folder);
  if (args.Has("once")) {
    PrintOnce(scan, folder);
  } else {
    RunLive(scan, folder, static_cast<int>(interval));
  }
  return 0;
}

}  // namespace kvizor::tool
