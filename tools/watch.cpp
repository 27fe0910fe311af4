// watch: the room's protocol files as a table that refreshes in place, for
// the proctor.
#include <curses.h>

#include <langinfo.h>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>

#include "cli.h"
#include "commands.h"
#include "watch_room.h"

namespace kvizor::tool {

const char kWatchUsage[] =
    "Использование: kvizor-tool watch ПАПКА [--interval С] [--once]\n\n"
    "Показывает по строке на каждый файл протокола *.p папки аудитории: станция и\n"
    "участник, ФИО, этап (вход, регистрация, анкета, тест, результат), сколько\n"
    "заданий из скольких показано, минуты из отведённых и когда файл сохранён.\n"
    "Станция в тесте, не сохранявшая файл больше двух минут, отмечена.\n"
    "Таблица обновляется на месте; q или Ctrl+C - выход.\n"
    "  --interval С   обновлять раз в С секунд (1..3600, по умолчанию 2)\n"
    "  --once         напечатать таблицу один раз и выйти\n";

namespace {

// Prints without curses, so the output can go to a pipe or a file.
void PrintOnce(RoomScan& scan, const std::string& folder) {
  scan.Refresh();
  for (const std::string& line : RoomTable(folder, scan.Lines(), std::time(nullptr)))
    std::printf("%s\n", line.c_str());
}

// Cyrillic needs a UTF-8 locale for the wide-character curses.
void UseUtf8Locale() {
  // Has to run before initscr, as curses takes its character encoding from the locale in force at
  // that time. The user's own locale is kept when it is already UTF-8.
  std::setlocale(LC_ALL, "");
  if (std::string(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_ALL, "C.UTF-8");
}

// Both lists must come from the same scan, since table row 2 is looked up as lines[0]. Rows below
// the screen's last line are not drawn.
void Draw(const std::vector<std::string>& table, const std::vector<SessionLine>& lines,
          std::time_t now) {
  erase();
  const auto width = static_cast<std::size_t>(COLS > 0 ? COLS : 80);
  for (std::size_t row = 0; row < table.size() && row < static_cast<std::size_t>(LINES); ++row) {
    // Rows 0 and 1 are the summary and the titles; sessions follow.
    const bool stopped = row >= 2 && StationStopped(lines[row - 2], now);
    const bool title = row == 1;
    if (stopped || title) attron(stopped ? A_REVERSE | A_BOLD : A_BOLD);
    // One column stays free, 79 characters on an 80-column screen, so that a full row does not
    // wrap.
    mvaddstr(static_cast<int>(row), 0, FitToWidth(table[row], width - 1).c_str());
    if (stopped || title) attroff(A_REVERSE | A_BOLD);
  }
  refresh();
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
  // Makes getch return ERR after the interval, which is what refreshes the table when no key is
  // pressed; a key that does not quit refreshes it at once.
  timeout(interval_s * 1000);
  try {
    for (;;) {
      scan.Refresh();
      const auto lines = scan.Lines();
      // One reading serves both the table and the highlighting, so they judge the stations by the
      // same moment.
      const std::time_t now = std::time(nullptr);
      Draw(RoomTable(folder, lines, now), lines, now);
      const int key = getch();
      if (key == 'q' || key == 'Q' || key == 3) break;
    }
  } catch (...) {
    // The terminal is restored before the error leaves, so its message lands on the normal screen.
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
    // The range check above keeps the value within int, also as milliseconds: 3600 s is 3600000.
    RunLive(scan, folder, static_cast<int>(interval));
  }
  return 0;
}

}  // namespace kvizor::tool
