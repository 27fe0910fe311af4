#include "storage/station_conf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kvizor {
namespace {

TEST(ReadStationNumber, TakesAValidNumberAndIgnoresTheRest) {
  struct Case {
    const char* text;
    std::optional<int> station;
  };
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
    EXPECT_EQ(ReadStationNumber(dir.WriteFile("station.conf", c.text)), c.station);
  }
}

TEST(ReadStationNumber, AnythingButASmallRegularFileGivesNothing) {
  testing::ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  EXPECT_EQ(ReadStationNumber(dir.Path("fifo")), std::nullopt);
  EXPECT_EQ(ReadStationNumber(dir.Path("missing")), std::nullopt);
  EXPECT_EQ(ReadStationNumber(dir.Root().string()), std::nullopt);
  EXPECT_EQ(ReadStationNumber(dir.WriteFile("big", std::string(70000, '#') + "\nstation=3")),
            std::nullopt);
}

}  // namespace
}  // namespace kvizor
