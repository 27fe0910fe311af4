// watch: the stage words, the table printed once, the stopped station, and
// that only changed files are read again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "organisers/session_stage.h"
#include "organisers/watch_room.h"
#include "room_fixture.h"
#include "storage/manual.h"
#include "support/test_doubles.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

TEST(StageWord, NamesEveryStageOfTheSession) {
  struct Case {
    const char* step;  // nullptr: no stage recorded
    bool test_left;
    const char* word;
  };
  const Case cases[] = {{nullptr, false, "вход"}, {"11", false, "регистрация"},
                        {"21", false, "анкета"},  {"22", false, "анкета"},
                        {"31", false, "тест"},    {"31", true, "результат"},
                        {"99", false, "этап 99"}};
  for (const Case& c : cases) {
    TManual store;
    if (c.step) store.WriteString("Info", "Step", c.step);
    if (c.test_left) store.WriteString("Step31", "Finish", "2026.12.15 09:20:00");
    EXPECT_EQ(tool::StageWord(store), c.word) << (c.step ? c.step : "none");
  }
}

// The line of the table that starts with `session`.
std::string LineOf(const std::string& table, const std::string& session) {
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(session, 0) == 0) return line;
  return "";
}

void SetSavedSecondsAgo(const std::string& path, int seconds) {
  const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
  std::filesystem::last_write_time(path, when);
}

class WatchOnce : public ::testing::Test {
 protected:
  void SetUp() override { WriteRoom(folder_); }
  std::string Table() {
    const ToolRun run = RunTool({"watch", folder_.Path(""), "--once"});
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }
  ScratchDir folder_;
};

TEST_F(WatchOnce, ALineForEverySessionInStationOrder) {
  const std::string table = Table();
  struct Row {
    const char* session;
    std::vector<const char*> parts;
  };
  const Row rows[] = {
      {"001-001", {"Участник 001-001", "результат", "3 из 3", "0 из 20", "с назад"}},
      {"002-001", {"результат"}},
      {"003-001", {"тест", "1 из 3", "0 из 37:30 "}},  // 20 minutes and 17.5 more
      {"003-002", {"регистрация"}},
      {"004-001", {"результат", "1 из 1"}},
      {"004-002", {"Файл протокола повреждён или записан на другой установке"}},
      {"004-003", {"вход"}},
  };
  std::size_t previous = 0;
  for (const Row& row : rows) {
    const std::string line = LineOf(table, row.session);
    ASSERT_FALSE(line.empty()) << row.session << "\n" << table;
    for (const char* part : row.parts) EXPECT_NE(line.find(part), std::string::npos) << line;
    EXPECT_EQ(line.find("СТАНЦИЯ НЕ СОХРАНЯЕТ"), std::string::npos) << line;
    const std::size_t at = table.find(line);
    EXPECT_GT(at, previous) << row.session;
    previous = at;
  }
  EXPECT_NE(table.find("сеансов: 9, в тесте: 1, не сохраняют: 0"), std::string::npos) << table;
}

// The station saves at least once a minute, so a test unsaved for more than
// two minutes has stopped: ten seconds either side of the threshold, wide
// enough for the tool's own run, tell 120 s from a threshold of 60 or 180 s.
TEST_F(WatchOnce, ATestUnsavedForMoreThanTwoMinutesIsMarked) {
  struct Case {
    int seconds_ago;
    const char* ago;
    bool stopped;
  };
  const Case cases[] = {{110, "1 мин назад", false}, {130, "2 мин назад", true}};
  for (const Case& c : cases) {
    SetSavedSecondsAgo(folder_.Path("003-001.p"), c.seconds_ago);
    SetSavedSecondsAgo(folder_.Path("001-001.p"), c.seconds_ago);  // finished: nothing to save
    const std::string table = Table();
    const std::string line = LineOf(table, "003-001");
    EXPECT_NE(line.find(c.ago), std::string::npos) << line;
    EXPECT_EQ(line.find("СТАНЦИЯ НЕ СОХРАНЯЕТ") != std::string::npos, c.stopped) << line;
    EXPECT_EQ(LineOf(table, "001-001").find("СТАНЦИЯ НЕ СОХРАНЯЕТ"), std::string::npos);
    EXPECT_NE(table.find(c.stopped ? "не сохраняют: 1" : "не сохраняют: 0"), std::string::npos)
        << table;
  }
}

// A running station rewrites its guard every 20 s, so a guard unwritten for
// 45 s marks a station that lost the share, whatever its stage short of the
// result. Ten seconds either side tell 45 s from a threshold of 30 or 60 s.
TEST_F(WatchOnce, ARunningSessionWhoseGuardIsNotRewrittenIsMarkedSilent) {
  struct Case {
    int guard_ago;
    bool silent;
  };
  const char* running[] = {"003-001", "003-002", "004-002"};  // test, registration, unreadable
  for (const Case& c : {Case{55, true}, Case{35, false}}) {
    for (const char* session : running)
      SetSavedSecondsAgo(folder_.WriteFile(std::string(session) + ".p.lock", "guard"), c.guard_ago);
    SetSavedSecondsAgo(folder_.WriteFile("001-001.p.lock", "guard"), 300);  // finished
    const std::string table = Table();
    for (const char* session : running) {
      const std::string line = LineOf(table, session);
      const std::size_t at = line.find("СТАНЦИЯ МОЛЧИТ ");
      ASSERT_EQ(at != std::string::npos, c.silent) << line;
      if (!c.silent) continue;
      const int seconds = std::atoi(line.c_str() + at + std::strlen("СТАНЦИЯ МОЛЧИТ "));
      EXPECT_GE(seconds, c.guard_ago) << line;
      EXPECT_LE(seconds, c.guard_ago + 5) << line;
      EXPECT_NE(line.find(std::to_string(seconds) + " с"), std::string::npos) << line;
    }
    EXPECT_EQ(LineOf(table, "001-001").find("МОЛЧИТ"), std::string::npos);
    EXPECT_EQ(LineOf(table, "004-003").find("МОЛЧИТ"), std::string::npos) << "no guard";
    EXPECT_NE(table.find(c.silent ? "молчат: 3" : "молчат: 0"), std::string::npos) << table;
  }
}

// File times are the server's, so the watcher reads the server's clock
// from a probe file of its own; the probe does not stay behind. A folder
// that takes no probe leaves the watcher's clock, and the table says so.
TEST(RoomNow, TheSharesClockWhereTheFolderTakesAProbe) {
  ScratchDir folder;
  const auto written = std::filesystem::last_write_time(folder.WriteFile("001-001.p", "x"));
  const tool::RoomTime shared = tool::RoomNow(folder.Root().string());
  EXPECT_TRUE(shared.share_clock);
  const auto written_s = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(written).time_since_epoch());
  EXPECT_LE(std::abs(shared.now - written_s.count()), 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(tool::RoomTable("room", {}, shared)[0].find("часы этой машины"), std::string::npos);

  const tool::RoomTime own = tool::RoomNow(folder.Path("gone"));
  EXPECT_FALSE(own.share_clock);
  EXPECT_NE(tool::RoomTable("room", {}, own)[0].find("(часы этой машины: в папку нельзя писать)"),
            std::string::npos);
}

// The line of the scan for `session`.
tool::SessionLine ScanLine(const tool::RoomScan& scan, const std::string& session) {
  for (const tool::SessionLine& line : scan.Lines())
    if (line.session == session) return line;
  return {};
}

TEST(RoomScan, ReadsOnlyFilesWhoseTimeOrSizeChanged) {
  FakeClock clock;
  ScratchDir folder;
  WriteRoom(folder);
  tool::RoomScan scan(folder.Path(""));
  EXPECT_EQ(scan.Refresh(), 9u);
  clock.Advance(tool::kSettleMs);  // the planted damaged file settles
  EXPECT_EQ(scan.Refresh(), 1u);
  EXPECT_EQ(scan.Refresh(), 0u);
  SetSavedSecondsAgo(folder.Path("001-002.p"), 30);  // same size, new time
  folder.WriteFile("004-003.p", "x");                // grown (and now unreadable)
  std::filesystem::remove(folder.Path("002-002.p"));
  EXPECT_EQ(scan.Refresh(), 2u);
  EXPECT_EQ(scan.Lines().size(), 8u);
}

// A file a station is replacing may not decode for a moment, above all
// through a mount that still holds its old size: its row keeps its last
// good state while it is read again, and only a file that stays
// undecodable for kSettleMs is called damaged.
TEST(RoomScan, AFileThatDoesNotDecodeIsReadAgainBeforeItIsCalledDamaged) {
  FakeClock clock;
  ScratchDir folder;
  WriteRoom(folder);
  const std::string good = folder.ReadFile("003-001.p");
  tool::RoomScan scan(folder.Path(""));
  scan.Refresh();
  clock.Advance(tool::kSettleMs);  // the room's planted damaged file settles
  scan.Refresh();
  ASSERT_FALSE(scan.Settling());
  ASSERT_EQ(ScanLine(scan, "003-001").stage, "тест");

  struct Case {
    const char* what;
    std::uint32_t until_good_ms;  // when the file decodes again; 0: never
    const char* stage_meanwhile;
    const char* stage_after;
  };
  const Case cases[] = {
      {"torn, whole again within the time", tool::kSettleMs - 1, "тест", "тест"},
      {"damaged for good", 0, "тест", "—"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.WriteFile("003-001.p", good.substr(0, good.size() / 2));
    scan.Refresh();
    EXPECT_TRUE(scan.Settling());
    EXPECT_EQ(ScanLine(scan, "003-001").stage, c.stage_meanwhile);
    EXPECT_EQ(ScanLine(scan, "003-001").problem, "");
    // Read again while it settles, though its time and size stay the same.
    clock.Advance(c.until_good_ms > 0 ? c.until_good_ms : tool::kSettleMs - 1);
    EXPECT_EQ(scan.Refresh(), 1u);
    if (c.until_good_ms > 0) folder.WriteFile("003-001.p", good);
    clock.Advance(1);
    scan.Refresh();
    EXPECT_FALSE(scan.Settling());
    EXPECT_EQ(ScanLine(scan, "003-001").stage, c.stage_after);
    EXPECT_EQ(ScanLine(scan, "003-001").problem.empty(), c.until_good_ms > 0);
    folder.WriteFile("003-001.p", good);
    scan.Refresh();
  }
}

// A file first seen undecodable has no good state yet: its row says it is
// being updated until it decodes or settles as damaged.
TEST(RoomScan, ANewFileThatDoesNotDecodeYetIsShownAsUpdating) {
  FakeClock clock;
  ScratchDir folder;
  folder.WriteFile("005-001.p", "half a record");
  tool::RoomScan scan(folder.Path(""));
  scan.Refresh();
  EXPECT_EQ(ScanLine(scan, "005-001").stage, tool::kUpdatingStage);
  EXPECT_EQ(ScanLine(scan, "005-001").problem, "");
  clock.Advance(tool::kSettleMs);
  scan.Refresh();
  EXPECT_EQ(ScanLine(scan, "005-001").problem,
            "Файл протокола повреждён или записан на другой установке");
}

// The guard is rewritten while the record stays as it was, so its time is
// taken afresh at every look, not only with the record.
TEST(RoomScan, TheGuardsTimeIsReadEvenWhenTheRecordIsUnchanged) {
  ScratchDir folder;
  WriteRoom(folder);
  const std::string guard = folder.WriteFile("003-001.p.lock", "guard");
  FakeClock clock;
  tool::RoomScan scan(folder.Path(""));
  scan.Refresh();
  // The room's planted damaged file is read again until it has had its time.
  clock.Advance(tool::kSettleMs + 1);
  scan.Refresh();
  const auto session = [&] {
    for (const tool::SessionLine& line : scan.Lines())
      if (line.session == "003-001") return line;
    return tool::SessionLine();
  };
  ASSERT_TRUE(session().guard_rewritten.has_value());
  const std::time_t fresh = *session().guard_rewritten;
  SetSavedSecondsAgo(guard, 100);
  EXPECT_EQ(scan.Refresh(), 0u);
  ASSERT_TRUE(session().guard_rewritten.has_value());
  EXPECT_NEAR(static_cast<double>(fresh - *session().guard_rewritten), 100, 2);
  std::filesystem::remove(guard);
  scan.Refresh();
  EXPECT_FALSE(session().guard_rewritten.has_value());
}

TEST(FitToWidth, CutsWholeCharactersNotBytes) {
  EXPECT_EQ(tool::FitToWidth("Иванова Анна", 7), "Иванова");
  EXPECT_EQ(tool::FitToWidth("005-012 Ёж", 9), "005-012 Ё");
  EXPECT_EQ(tool::FitToWidth("Ёж", 5), "Ёж");
  EXPECT_EQ(tool::FitToWidth("abc", 0), "");
}

TEST(WatchUsage, IntervalMustBeAWholeNumberOfSeconds) {
  for (const char* interval : {"0", "abc", "3601"}) {
    const ToolRun run = RunTool({"watch", ".", "--interval", interval, "--once"});
    EXPECT_EQ(run.code, 2) << interval;
  }
}

}  // namespace
}  // namespace kvizor::testing
