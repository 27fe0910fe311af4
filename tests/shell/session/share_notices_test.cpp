/*
 * Follows a running session while its share fails or another station takes it over. ChangeStage
 * hands records to the station's writer, which works in the background. HearShare then tells the
 * user what the writer met, and returns true when the session must end here. Settle has to come
 * between the two, so that the writer has finished before anything is checked.
 */
#include "shell/share_notices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/session_events.h"
#include "support/cut_folder.h"
#include "support/scratch_dir.h"
#include "support/station_process_double.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

// A session on a share that the test cuts and restores, with the station's
// worker settled after each step by the test's own clock.
class ShareNoticesTest : public ::testing::Test {
 protected:
  ShareNoticesTest() {
    fs::create_directories(share_.Path("room"));
    master_.Host = 1;
    master_.User = 2;
    master_.ProtFile = share_.Path("room/001-002.p");
    // The guard has to be held before Start and the first save. EXPECT is used because ASSERT
    // returns from the function, which a constructor does not allow.
    EXPECT_EQ(master_.Storage.Acquire(master_.ProtFile), GuardState::kHeld);
    master_.Storage.Start(master_.ProtFile);
    master_.ChangeStage(0, 11);
    Settle();
  }

  void Settle() {
    // Moving the clock makes a waiting retry due without a real delay, and Nudge then wakes the
    // writer to notice it. The 10 seconds below are real time, a limit against hanging.
    clock_.Advance(kShareRetryMs);
    station_.writer.Nudge();
    ASSERT_TRUE(station_.writer.WaitIdle(std::chrono::seconds(10)));
  }
  void CutShare() const { testing::CutFolder(share_.Path("room")); }
  void RestoreShare() const { testing::RestoreFolder(share_.Path("room")); }
  std::vector<std::string> EventsIn(const std::string& path) const {
    TManual record;
    EXPECT_TRUE(LoadProtocol(record, path, settings::kProtocolPassphrase)) << path;
    std::vector<std::string> events;
    // Events are kept in code page 1251 and the expected texts are UTF-8.
    for (const std::string& event : EventsOf(record)) events.push_back(Utf8FromCp1251(event));
    return events;
  }

  testing::ScratchDir share_, state_;
  testing::FakeClock clock_;
  testing::FakeStationProcess process_;
  testing::ScriptedBoxes boxes_;
  // station_ uses process_, state_ and clock_, and master_ uses station_, so this order of
  // declaration matters for both construction and destruction.
  StationShare station_{process_, state_.Root().string(), clock_};
  TMaster master_{station_};
};

TEST_F(ShareNoticesTest, AnOutageIsToldOnceCalmlyAndLoggedInTheRecord) {
  CutShare();
  // Two saves fail in the same outage, yet one box is expected. False from HearShare means the
  // session goes on.
  for (int stage : {21, 22}) {
    master_.ChangeStage(master_.Stage, stage);
    Settle();
    EXPECT_FALSE(HearShare(master_));
  }
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, kInfoKind);
  EXPECT_EQ(boxes_.TextsUtf8()[0],
            "Папка протоколов сейчас недоступна.\nОтветы сохраняются на этой станции, "
            "тестирование продолжается.");
  RestoreShare();
  Settle();
  EXPECT_FALSE(HearShare(master_));
  // One more stage change after the return, so that the record on the share is saved with both
  // events in it.
  master_.ChangeStage(22, 31);
  Settle();
  const std::vector<std::string> events = EventsIn(master_.ProtFile);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0],
            "2005.03.14 09:05:07 station-a: Папка протоколов недоступна, записи ждут "
            "на этой станции");
  EXPECT_EQ(events[1], "2005.03.14 09:05:07 station-a: Папка протоколов снова доступна");
  EXPECT_EQ(boxes_.shown.size(), 1u) << "nothing told when it is back";
  EXPECT_EQ(master_.Stage, 31);
}

TEST_F(ShareNoticesTest, ASessionTakenOverElsewhereEndsHereWithoutWritingTheShare) {
  const std::string their_guard =
      GuardText({{"station-b", "boot-b", "pid:[1]", 7, "9"}, "", "0123456789abcdef", ""});
  // Replaces our guard with that of another station, as a takeover would.
  share_.WriteFile("room/001-002.p.lock", their_guard);
  share_.WriteFile("room/001-002.p", "their record");
  // The writer looks at the guard again once a heartbeat is due.
  clock_.Advance(kHeartbeatMs);
  Settle();
  EXPECT_TRUE(HearShare(master_));
  EXPECT_TRUE(master_.MovedAway);
  EXPECT_EQ(master_.Stage, 0);
  EXPECT_EQ(boxes_.TextsUtf8(),
            std::vector<std::string>{
                "Сеанс 001-002 продолжен на другой станции (station-b).\nНа этой станции он "
                "закончен, его ответы сохранены на ней.\nСообщите организатору."});
  // Gives a late write its chance; the other station's record and guard must still be untouched.
  Settle();
  EXPECT_EQ(share_.ReadFile("room/001-002.p"), "their record");
  EXPECT_EQ(share_.ReadFile("room/001-002.p.lock"), their_guard);
  // The station's own copy, not the share, receives the event about the move.
  const std::vector<std::string> events = EventsIn(master_.Storage.ShadowOf(master_.ProtFile));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(),
            "2005.03.14 09:05:07 station-a: Сеанс продолжен на другой станции (station-b)");
  HearShare(master_);
  EXPECT_EQ(boxes_.shown.size(), 1u) << "told once";
}

}  // namespace
}  // namespace kvizor
