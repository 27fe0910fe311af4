#include "storage/extra_time.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp1251.h"
#include "storage/manual.h"

namespace kvizor {
namespace {

ExtraTimeTable TableOf(const std::string& ini) {
  return ExtraTimeTable(ParseIni(ini));
}

// The extra milliseconds a participant gets on a 60-minute bank; -1 for
// none.
std::int64_t ExtraOn60(const ExtraTimeTable& table, int host, int user) {
  const auto extra = table.For(host, user);
  return extra ? ExtraMs(*extra, 60) : -1;
}

struct Lookup {
  int host, user;
  std::int64_t extra_ms;
};

TEST(ExtraTimeTable, FindsSinglesRangesAndTheLaterLineWins) {
  const ExtraTimeTable table = TableOf(
      "[passwd]\npassword=x\n"
      "[ExtraTime]\n"
      "; entitled by the regulations\n"
      "007-012=50%\n"
      "7-13..007-015=+30\n"
      "007-014=+5\n"
      "008-001..008-999=100%\n"
      "[Display]\nScale=2\n");
  EXPECT_TRUE(table.Faults().empty());
  const Lookup cases[] = {
      {7, 12, 1800000},   // 50 % of 60 minutes
      {7, 13, 1800000},   // 30 minutes, first of the range
      {7, 14, 300000},    // the later single line wins inside the range
      {7, 15, 1800000},   // last of the range
      {7, 16, -1},        // just past it
      {7, 11, -1},        //
      {12, 7, -1},        // station and participant are not interchangeable
      {8, 999, 3600000},  // a whole station
      {9, 1, -1},
  };
  for (const Lookup& c : cases)
    EXPECT_EQ(ExtraOn60(table, c.host, c.user), c.extra_ms) << c.host << "-" << c.user;
}

TEST(ExtraTimeTable, AnEarlierLineLosesToALaterOneWhateverTheirShape) {
  const ExtraTimeTable table = TableOf("[extratime]\n007-012=+5\n007-010..007-020=25%\n");
  EXPECT_EQ(ExtraOn60(table, 7, 12), 900000);
}

struct BadLine {
  const char* line;
  const char* reason;  // a fragment of the reason
};

TEST(ExtraTimeTable, ReportsEachMalformedLineWithItsNumber) {
  const BadLine cases[] = {
      {"007-012 50%", "не запись вида"},         {"007012=50%", "номер не вида"},
      {"007-1000=50%", "номер не вида"},         {"000-012=50%", "номер не вида"},
      {"007-012..=50%", "номер не вида"},        {"007-a12=50%", "номер не вида"},
      {"007-015..008-001=50%", "разные пункты"}, {"007-015..007-013=50%", "обратном порядке"},
      {"007-012=50", "время не вида"},           {"007-012=0%", "время не вида"},
      {"007-012=401%", "время не вида"},         {"007-012=+0", "время не вида"},
      {"007-012=+1000", "время не вида"},        {"007-012=-30", "время не вида"},
      {"007-012=50 %", "время не вида"},         {"007-012=", "время не вида"},
  };
  for (const BadLine& c : cases) {
    const ExtraTimeTable table = TableOf("[ExtraTime]\n007-001=+1\n" + std::string(c.line) + "\n");
    ASSERT_EQ(table.Faults().size(), 1u) << c.line;
    EXPECT_EQ(table.Faults()[0].line, 3) << c.line;
    EXPECT_NE(Utf8FromCp1251(table.Faults()[0].reason).find(c.reason), std::string::npos)
        << c.line << ": " << Utf8FromCp1251(table.Faults()[0].reason);
    // A bad line names nobody; the good line before it still counts.
    EXPECT_FALSE(table.For(7, 12)) << c.line;
    EXPECT_TRUE(table.For(7, 1)) << c.line;
  }
}

TEST(ExtraTimeTable, ReportNamesEveryBadLineOfTheSectionOnly) {
  const ExtraTimeTable table = TableOf(
      "[passwd]\nnot an entry\n"
      "[ExtraTime]\n"
      "007-012=50\n"
      "[Display\n"
      "007-013=+30\n"
      "[Other]\nalso not an entry\n");
  EXPECT_EQ(Utf8FromCp1251(table.FaultReport()),
            "Ошибки в разделе [ExtraTime] файла kvizor.ini:\n"
            "строка 4: 007-012=50 - время не вида 50% (от 1 до 400 процентов) или +30 (от 1 до "
            "999 минут)\n"
            "строка 5: [Display - это не запись вида 007-012=50%");
  EXPECT_TRUE(table.For(7, 13));
}

TEST(ExtraTimeTable, NoSectionNamesNobody) {
  const ExtraTimeTable table = TableOf("[passwd]\npassword=x\n");
  EXPECT_TRUE(table.Faults().empty());
  EXPECT_FALSE(table.For(7, 12));
}

struct Extension {
  ExtraTime extra;
  std::int32_t maxi_time;
  std::int32_t extra_ms;
};

TEST(ExtraTime, ExtendsTheLimitToTheMillisecond) {
  using enum ExtraTime::Unit;
  const Extension cases[] = {
      {{kPercent, 50}, 1, 30000},
      {{kPercent, 50}, 25, 750000},  // 12.5 minutes, not rounded
      {{kPercent, 33}, 7, 138600},   // 2.31 minutes
      {{kPercent, 400}, 45, 10800000},
      {{kMinutes, 30}, 45, 1800000},
      {{kMinutes, 30}, 0, 0},  // nothing to extend without a limit
      {{kPercent, 50}, 0, 0},
      {{kPercent, 400}, 2000000, 0x7FFFFFFF},  // held at the top of the record's integers
  };
  for (const Extension& c : cases)
    EXPECT_EQ(ExtraMs(c.extra, c.maxi_time), c.extra_ms) << c.extra.amount << " " << c.maxi_time;
  EXPECT_EQ(ExtendedLimitMs(25, 750000), 2250000);
  EXPECT_EQ(ExtendedLimitMs(0, 750000), 0);  // still no limit
}

TEST(ExtraTime, TheRecordKeepsWhatTheLoginWrote) {
  TManual store;
  EXPECT_EQ(SessionLimitMs(2, store), 120000);  // a record of a session without it
  RecordExtraMs(store, 30000);
  EXPECT_EQ(store.ReadString("Info", "ExtraTime", ""), "30000");
  EXPECT_EQ(SessionLimitMs(2, store), 150000);
  store.WriteInteger("Info", "ExtraTime", -5);  // a damaged record never shortens the test
  EXPECT_EQ(SessionLimitMs(2, store), 120000);
}

struct Shown {
  ExtraTime extra;
  std::int32_t maxi_time;
  const char* words;    // the login box
  const char* minutes;  // watch, beside the limit
  double number;        // results and JSON
};

// Every form says the same figure; none rounds it to whole minutes.
TEST(ExtraTime, EveryFormShowsTheSameExactFigure) {
  using enum ExtraTime::Unit;
  const Shown cases[] = {
      {{kPercent, 50}, 1, "30 с.", "0:30", 0.5},
      {{kPercent, 50}, 25, "12 мин. 30 с.", "12:30", 12.5},
      {{kPercent, 25}, 40, "10 мин.", "10", 10},
      {{kMinutes, 30}, 45, "30 мин.", "30", 30},
      {{kPercent, 400}, 45, "180 мин.", "180", 180},
      {{kPercent, 15}, 1, "9 с.", "0:09", 0.15},
      {{kPercent, 33}, 7, "2 мин. 18,6 с.", "2:18,6", 2.31},
      {{kPercent, 1}, 1, "0,6 с.", "0:00,6", 0.01},
  };
  for (const Shown& c : cases) {
    const std::int32_t ms = ExtraMs(c.extra, c.maxi_time);
    EXPECT_EQ(Utf8FromCp1251(DurationWords(ms)), c.words) << ms;
    EXPECT_EQ(DurationMinutes(ms), c.minutes) << ms;
    EXPECT_DOUBLE_EQ(DurationAsMinutes(ms), c.number) << ms;
  }
  // The limit with 50 % of 25 minutes, as watch shows it.
  EXPECT_EQ(DurationMinutes(ExtendedLimitMs(25, 750000)), "37:30");
  EXPECT_EQ(Utf8FromCp1251(DurationWords(0)), "0 мин.");
  EXPECT_EQ(DurationMinutes(0), "0");
  EXPECT_EQ(Utf8FromCp1251(DurationWords(60050)), "1 мин. 0,05 с.");  // a record written by hand
}

}  // namespace
}  // namespace kvizor
