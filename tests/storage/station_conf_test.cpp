/*
 * Checks how station.conf yields a station number. The first table writes each text to a scratch
 * file and reads the number back, while the second hands text and host name straight to
 * ParseStationConf and also checks the reason it gives. The remaining tests cover what the user is
 * shown for an unusable value, and paths that are not small regular files.
 */
#include "storage/station_conf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "support/scratch_dir.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

TEST(ReadStationNumber, TakesAValidNumberAndIgnoresTheRest) {
  struct Case {
    const char* text;
    std::optional<int> station;
  };
  // The last station line wins, so 5 followed by 6 gives 6. Spaces and a trailing \r around the
  // value are dropped, but the key must match whole and in case. 999 is still accepted; 0 and 1000
  // lie just outside the range.
  const std::vector<Case> cases = {
      {"station=7\n", 7},
      {"  station = 12 \r\n", 12},
      {"# room 3\n\nstation=5", 5},
      {"station=5\nstation=6\n", 6},
      {"station=999", 999},
      {"station=0", std::nullopt},
      {"station=1000", std::nullopt},
      {"station=7x", std::nullopt},
      {"station=", std::nullopt},
      {"Station=7", std::nullopt},
      {"stations=7", std::nullopt},
      {"# station=7", std::nullopt},
      {"", std::nullopt},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // WriteFile truncates, so nothing of a longer earlier text is left in the reused file.
    EXPECT_EQ(ReadStationNumber(dir.WriteFile("station.conf", c.text)), c.station);
  }
}

// One image serves every station: station=hostname takes the last group of
// digits of the host name; what gives no number 1..999 is told, and the
// login proposes as without the file.
TEST(ParseStationConf, TakesTheNumberFromTheHostName) {
  struct Case {
    const char* text;
    const char* host;
    std::optional<int> station;
    const char* problem;  // a part of the reason, UTF-8; nullptr: none
  };
  // In r2-pc15 the last group wins, giving 15 and not 2, and pc12b shows that letters may follow
  // it. The zeros before 42 check that the value counts, not the number of digits. A later
  // station=3 also clears the problem left by lab-pc.
  const std::vector<Case> cases = {
      {"station=hostname", "class-pc-07", 7, nullptr},
      {"station = hostname\n", "r2-pc15", 15, nullptr},
      {"station=hostname", "pc12b", 12, nullptr},
      {"station=hostname", "999", 999, nullptr},
      {"station=hostname", "lab-pc", std::nullopt, "(lab-pc) нет цифр"},
      {"station=hostname", "", std::nullopt, "нет цифр"},
      {"station=hostname", "pc-1000", std::nullopt,
       "Номер 1000 в имени этого компьютера (pc-1000)"},
      {"station=hostname", "pc-000", std::nullopt, "не от 1 до 999"},
      {"station=hostname", "pc-00000000000000000000042", 42, nullptr},
      {"station=hostname\nstation=3", "lab-pc", 3, nullptr},
      {"station=0", "class-pc-07", std::nullopt, "«0» в station.conf не число от 1 до 999"},
      {"station=Hostname", "class-pc-07", std::nullopt, "«Hostname»"},
      {"# station=hostname", "lab-pc", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " on " + c.host);
    const StationSetting setting = ParseStationConf(c.text, c.host);
    EXPECT_EQ(setting.number, c.station);
    // No problem means exactly empty, even where no number results, as with the commented-out
    // line.
    if (c.problem == nullptr)
      EXPECT_EQ(setting.problem, "");
    else
      EXPECT_NE(Utf8FromCp1251(setting.problem).find(c.problem), std::string::npos)
          << Utf8FromCp1251(setting.problem);
  }
}

TEST(ReadStationNumber, AValueThatGivesNoNumberIsToldOnce) {
  testing::ScratchDir dir;
  testing::ScriptedBoxes boxes;
  EXPECT_EQ(ReadStationNumber(dir.WriteFile("station.conf", "station=hostname\n"), "lab-pc"),
            std::nullopt);
  // ASSERT stops the test here, since the next lines index the first box.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, kInfoKind);
  const std::string text = boxes.TextsUtf8()[0];
  EXPECT_NE(text.find(dir.Path("station.conf")), std::string::npos) << text;
  EXPECT_NE(text.find("Предложен номер станции, как без этого файла."), std::string::npos) << text;

  // Neither a usable host name nor a missing file may add a box, so the count below stays at one.
  EXPECT_EQ(ReadStationNumber(dir.WriteFile("station.conf", "station=hostname\n"), "pc-07"), 7);
  EXPECT_EQ(ReadStationNumber(dir.Path("missing"), "lab-pc"), std::nullopt);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST(ReadStationNumber, AnythingButASmallRegularFileGivesNothing) {
  testing::ScratchDir dir;
  // Opening a FIFO that has no writer blocks a plain read-only open, so a reader that did not
  // guard against it would hang here.
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  EXPECT_EQ(ReadStationNumber(dir.Path("fifo")), std::nullopt);
  EXPECT_EQ(ReadStationNumber(dir.Path("missing")), std::nullopt);
  EXPECT_EQ(ReadStationNumber(dir.Root().string()), std::nullopt);
  // The text ends in a valid station=3, so the missing number comes from the size and not from the
  // content.
  EXPECT_EQ(ReadStationNumber(dir.WriteFile("big", std::string(70000, '#') + "\nstation=3")),
            std::nullopt);
}

}  // namespace
}  // namespace kvizor
