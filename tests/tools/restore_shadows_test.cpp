// restore-shadows: which shadow copies go back into the room's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "organisers/shadow_restore.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/session_guard.h"
#include "support/scratch_dir.h"
#include "support/station_process_double.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// The defaults give two records the same launch and no session id, so they belong to one session
// unless a case says otherwise. Braced initialisers fill the fields by position: {31, 4, 9000} is
// step 31, clip 4, time 9000.
struct Record {
  int step = 31, clip = 0, time = 0;
  std::string launch = "2026.12.15 09:00:00";
  std::string session = "";
};

// The Session key is written only for a non-empty id, so a record without one has no such key
// rather than an empty value. A failed save ends Put alone; the calling test is marked failed but
// runs on.
void Put(const std::string& path, const Record& r) {
  TManual store;
  store.WriteString("Step00", "Launch", r.launch);
  store.WriteInteger("Info", "Step", r.step);
  store.WriteInteger("Info", "Clip", r.clip);
  store.WriteInteger("Info", "Time", r.time);
  if (!r.session.empty()) store.WriteString("Info", "Session", r.session);
  ASSERT_TRUE(SaveProtocol(store, path, settings::kProtocolPassphrase));
}

// Gives nothing when the file cannot be loaded as a protocol. A key absent from a loaded file
// reads as 0 or an empty string, and the session id is not read back, so it stays empty in the
// result.
std::optional<Record> Get(const std::string& path) {
  TManual store;
  if (!LoadProtocol(store, path, settings::kProtocolPassphrase)) return std::nullopt;
  return Record{store.ReadInteger("Info", "Step", 0), store.ReadInteger("Info", "Clip", 0),
                store.ReadInteger("Info", "Time", 0), store.ReadString("Step00", "Launch", "")};
}

// Fills a folder of copies and a room folder, restores once, then checks both the reported lines
// and the files left in the room. The lines are matched to the cases by index, so the case names
// must stay in ascending order and before the 002 files that follow them.
TEST(RestoreShadows, ACopyGoesBackOnlyWhereItHoldsMore) {
  struct Case {
    const char* name;
    Record shadow;
    std::optional<Record> share;  // nothing: no file in the folder
    tool::RestoreAction action;
    const char* reason;
  };
  // Progress is compared by step, then clip, then time. In 001-003 clip 5 beats clip 4 although
  // its time is 0 against 90000, and in 001-004 step and clip are equal, so 9001 against 9000
  // decides. A full tie leaves the folder's file alone.
  const std::vector<Case> cases = {
      {"001-001.p", {31, 4, 9000}, std::nullopt, tool::RestoreAction::kCopied, "в папке его нет"},
      {"001-002.p", {31, 0, 0}, Record{22, 0, 0}, tool::RestoreAction::kCopied, "копия дальше"},
      {"001-003.p", {31, 5, 0}, Record{31, 4, 90000}, tool::RestoreAction::kCopied, "копия дальше"},
      {"001-004.p",
       {31, 4, 9001},
       Record{31, 4, 9000},
       tool::RestoreAction::kCopied,
       "копия дальше"},
      {"001-005.p",
       {31, 4, 9000},
       Record{31, 4, 9000},
       tool::RestoreAction::kLeft,
       "в папке запись не короче"},
      {"001-006.p",
       {22, 0, 0},
       Record{31, 1, 10},
       tool::RestoreAction::kLeft,
       "в папке запись не короче"},
      {"001-007.p",
       {31, 9, 0},
       Record{11, 0, 0, "2026.12.14 09:00:00"},
       tool::RestoreAction::kLeft,
       "другой сеанс"},
      // Started within one second: only the ids tell the sessions apart.
      {"001-008.p",
       {31, 9, 0, "2026.12.15 09:00:00", "aaaa"},
       Record{11, 0, 0, "2026.12.15 09:00:00", "bbbb"},
       tool::RestoreAction::kLeft,
       "другой сеанс"},
      {"001-009.p",
       {31, 9, 0, "2026.12.15 09:00:00", "aaaa"},
       Record{11, 0, 0, "2026.12.15 09:00:00", "aaaa"},
       tool::RestoreAction::kCopied,
       "копия дальше"},
  };
  ScratchDir room, shadows;
  for (const Case& c : cases) {
    Put(shadows.Path(c.name), c.shadow);
    if (c.share) Put(room.Path(c.name), *c.share);
  }
  shadows.WriteFile("002-001.p", "damaged copy");
  Put(shadows.Path("002-002.p"), {31, 3, 0});
  room.WriteFile("002-002.p", "");  // cut on the share
  Put(shadows.Path("002-003.p"), {31, 3, 0});
  Put(room.Path("002-003.p"), {31, 1, 0});
  // The copy is ahead here, clip 3 against clip 1, so only the guard beside the record can account
  // for its being left.
  room.WriteFile(
      "002-003.p.lock",
      GuardText({{"station-b", "boot-b", "pid:[1]", 1, "1"}, "", "0123456789abcdef", ""}));

  FakeStationProcess station;
  const auto lines =
      tool::RestoreShadows(room.Root().string(), shadows.Root().string(), true, station);
  // One line for each shadow file: the cases and the three 002 files. The lock file in the room
  // adds none. The check is fatal because the code below indexes lines.
  ASSERT_EQ(lines.size(), cases.size() + 3);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines[i].name, c.name);
    EXPECT_EQ(lines[i].action, c.action);
    EXPECT_NE(lines[i].reason.find(c.reason), std::string::npos) << lines[i].reason;
    const auto now = Get(room.Path(c.name));
    ASSERT_TRUE(now.has_value());
    // The one case without a share record expects kCopied, so *c.share is read only where it holds
    // a value. A new case that leaves a missing record in place would need its own branch.
    const Record& expected = c.action == tool::RestoreAction::kCopied ? c.shadow : *c.share;
    EXPECT_EQ(now->step, expected.step);
    EXPECT_EQ(now->time, expected.time);
    EXPECT_EQ(now->launch, expected.launch);
  }
  EXPECT_EQ(lines[cases.size()].action, tool::RestoreAction::kLeft);
  EXPECT_NE(lines[cases.size()].reason.find("копия не читается"), std::string::npos);
  // An unreadable copy must not create a file in the room, even though missing records were asked
  // for.
  EXPECT_FALSE(std::filesystem::exists(room.Path("002-001.p")));
  EXPECT_EQ(lines[cases.size() + 1].action, tool::RestoreAction::kCopied);
  // Clip 3 can come only from the copy, since the room's file was empty.
  EXPECT_EQ(Get(room.Path("002-002.p"))->clip, 3);
  EXPECT_EQ(lines[cases.size() + 2].action, tool::RestoreAction::kLeft);
  EXPECT_NE(lines[cases.size() + 2].reason.find("сеанс идёт"), std::string::npos);
  EXPECT_EQ(Get(room.Path("002-003.p"))->clip, 1);
  for (const Case& c : cases)
    EXPECT_FALSE(std::filesystem::exists(room.Path(std::string(c.name) + ".lock")))
        << "each guard held while copying goes again: " << c.name;
}

// An emptied folder does not get back every earlier day's sessions: a copy
// whose record is not in the folder at all goes back only when asked.
TEST(RestoreShadows, AMissingRecordComesBackOnlyWhenAskedFor) {
  ScratchDir room, shadows;
  Put(shadows.Path("001-001.p"), {31, 4, 9000});
  FakeStationProcess station;
  // The pass with false has to come first: the pass with true puts the record into the room, and
  // after that it would no longer be missing.
  for (const bool missing_too : {false, true}) {
    const auto lines =
        tool::RestoreShadows(room.Root().string(), shadows.Root().string(), missing_too, station);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].action,
              missing_too ? tool::RestoreAction::kCopied : tool::RestoreAction::kLeft);
    EXPECT_EQ(std::filesystem::exists(room.Path("001-001.p")), missing_too);
  }
}

TEST(RestoreShadowsCommand, SaysWhatItCopiedAndWhatItLeft) {
  ScratchDir room, shadows;
  Put(shadows.Path("003-001.p"), {31, 2, 0});
  Put(shadows.Path("003-002.p"), {11, 0, 0});
  Put(room.Path("003-002.p"), {31, 1, 0});
  // 003-001 is absent from the room and comes back because of --missing; 003-002 is there at step
  // 31 against the copy's 11, so it stays. Leaving a record is a normal outcome and the exit code
  // is still 0.
  const ToolRun run = RunTool(
      {"restore-shadows", room.Root().string(), "--from", shadows.Root().string(), "--missing"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("скопирован 003-001.p: в папке его нет"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("оставлен  003-002.p: в папке запись не короче"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Скопировано: 1"), std::string::npos) << run.out;
  EXPECT_EQ(Get(room.Path("003-001.p"))->clip, 2);

  // A source folder that does not exist is an error, with exit code 1 and the message on the error
  // stream.
  const ToolRun missing =
      RunTool({"restore-shadows", room.Root().string(), "--from", shadows.Path("nowhere")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("Не могу открыть папку"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace kvizor::testing
