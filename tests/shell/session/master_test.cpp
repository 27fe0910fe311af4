/*
 * Tests how TMaster moves a session from stage to stage and keeps the trail in its record.
 * ChangeStage checks the target, writes entry counts, launch and finish times into Manual, saves
 * the record to ProtFile, and takes on the new Stage last. ProtFile therefore has to be set before
 * the first move. Section Step00 stands for the session as a whole and is counted along with the
 * stage being entered.
 */
#include "shell/master.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "storage/masker.h"
#include "support/scratch_dir.h"
#include "support/test_doubles.h"
#include "support/test_station_share.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

// The padding is a minimum width, two digits for steps and three for clips: 42 becomes 042, while
// 1000 keeps its four digits.
TEST(MasterNames, Sections) {
  EXPECT_EQ(StepSection(0), "Step00");
  EXPECT_EQ(StepSection(31), "Step31");
  EXPECT_EQ(ClipSection(0), "Clip_000");
  EXPECT_EQ(ClipSection(42), "Clip_042");
  EXPECT_EQ(ClipSection(1000), "Clip_1000");
}

class ChangeStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Root();
    master_.ProtFile = (dir_ / "005-012.p").string();
  }

  std::string Read(const std::string& section, const std::string& key) {
    // The default "-" marks a key that was never written, so expecting "-" means expecting no
    // entry.
    return master_.Manual.ReadString(section, key, "-");
  }
  void At(int hour, int minute) { clock_.now = {2005, 3, 14, hour, minute, 0}; }

  testing::ScratchDir scratch_;
  fs::path dir_;
  testing::FakeClock clock_;
  testing::TestStationShare station_;
  // Built from station_.share, so it must stay declared after station_; it is then also destroyed
  // before it.
  TMaster master_{station_.share};
};

TEST_F(ChangeStageTest, NewSessionEntersRegistrationAndSaves) {
  master_.ChangeStage(0, 11);
  EXPECT_EQ(master_.Stage, 11);
  EXPECT_EQ(Read("Info", "Step"), "11");
  for (const char* section : {"Step00", "Step11"}) {
    EXPECT_EQ(Read(section, "Access"), "1") << section;
    EXPECT_EQ(Read(section, "Launch"), "2005.03.14 09:05:07") << section;
    EXPECT_EQ(Read(section, "Finish"), "-") << section;
  }
  ASSERT_TRUE(fs::exists(master_.ProtFile));

  // A second object reads the file back, which shows that the entries reached the disk and not
  // just memory.
  TMaster loaded(station_.share);
  ASSERT_TRUE(loaded.LoadProtocol(master_.ProtFile, settings::kProtocolPassphrase));
  EXPECT_EQ(loaded.Manual.ReadInteger("Info", "Step", 0), 11);
  EXPECT_EQ(loaded.Manual.ReadInteger("Step11", "Access", 0), 1);
}

TEST_F(ChangeStageTest, MovesRecordFinishAndKeepFirstLaunch) {
  At(9, 0);
  master_.ChangeStage(0, 11);
  At(9, 10);
  master_.ChangeStage(11, 31);
  EXPECT_EQ(Read("Step11", "Finish"), "2005.03.14 09:10:00");
  EXPECT_EQ(Read("Step31", "Launch"), "2005.03.14 09:10:00");

  // Resuming in the test: counts grow, first launches stay.
  At(10, 0);
  // Stage 0 followed by a move from 0 is how a session is resumed, so Step00 is entered a second
  // time as well.
  master_.Stage = 0;
  master_.ChangeStage(0, 31);
  EXPECT_EQ(Read("Step00", "Access"), "2");
  EXPECT_EQ(Read("Step31", "Access"), "2");
  EXPECT_EQ(Read("Step00", "Launch"), "2005.03.14 09:00:00");
  EXPECT_EQ(Read("Step31", "Launch"), "2005.03.14 09:10:00");
  EXPECT_EQ(master_.Stage, 31);
}

TEST_F(ChangeStageTest, EndOfTestWritesFinishesOnly) {
  master_.ChangeStage(0, 31);
  const auto size_before = fs::file_size(master_.ProtFile);
  // Removed first, so that a file found after the move could come only from that move.
  fs::remove(master_.ProtFile);
  At(11, 30);
  master_.Stage = 0;
  master_.ChangeStage(31, 0);
  EXPECT_EQ(Read("Step31", "Finish"), "2005.03.14 11:30:00");
  EXPECT_EQ(Read("Step00", "Finish"), "2005.03.14 11:30:00");
  // The last real stage stays on record; the move to 0 does not overwrite it.
  EXPECT_EQ(Read("Info", "Step"), "31");
  EXPECT_EQ(master_.Stage, 0);
  EXPECT_FALSE(fs::exists(master_.ProtFile)) << "nothing is written on the move to 0";
  EXPECT_GT(size_before, 0u);
}

// Neither the folder nor the station's shadow copy took the record: the
// window stays where it is, and trying again counts one more entry.
TEST_F(ChangeStageTest, ASaveThatReachesNothingRaisesAndKeepsTheStage) {
  master_.ChangeStage(0, 11);
  // The folder "missing" is never created, so the file cannot be written there.
  master_.ProtFile = (dir_ / "missing" / "005-012.p").string();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      master_.ChangeStage(11, 31);
      FAIL() << "no error";
    } catch (const KvizorError& error) {
      EXPECT_EQ(Utf8FromCp1251(error.Message()), "Не могу сохранить файл\n" + master_.ProtFile);
    }
    EXPECT_EQ(master_.Stage, 11);
    // Counting comes before saving: Manual already holds the entry and step 31 when the save
    // fails, while Stage is still 11.
    EXPECT_EQ(Read("Step31", "Access"), std::to_string(attempt));
    EXPECT_EQ(Read("Info", "Step"), "31");
  }
}

// Values of a tampered record.
TEST_F(ChangeStageTest, AStageOutsideTheTableIsRefusedBeforeAnythingIsWritten) {
  // Mostly neighbours of stages that exist, such as 12 beside 11 and 30 and 32 beside 31, so a
  // plain range check would not pass.
  for (int stage : {1, 12, 23, 30, 32, 99}) {
    try {
      master_.ChangeStage(0, stage);
      FAIL() << stage << ": no error";
    } catch (const KvizorError& error) {
      EXPECT_EQ(Utf8FromCp1251(error.Message()), "Недопустимый этап.") << stage;
    }
    EXPECT_EQ(master_.Manual.SectionCount(), 0) << stage;
    EXPECT_FALSE(fs::exists(master_.ProtFile)) << stage;
    EXPECT_EQ(master_.Stage, 0) << stage;
  }
}

// 2147483647 is the largest 32-bit int. A count one below it still rises to it; a count already
// there must not overflow into a negative number.
TEST_F(ChangeStageTest, AnEntryCountAtTheTopOfItsRangeStaysThere) {
  master_.Manual.WriteString("Step00", "Access", "2147483647");
  master_.Manual.WriteString("Step11", "Access", "2147483646");
  master_.ChangeStage(0, 11);
  EXPECT_EQ(Read("Step00", "Access"), "2147483647");
  EXPECT_EQ(Read("Step11", "Access"), "2147483647");
}

}  // namespace
}  // namespace kvizor
