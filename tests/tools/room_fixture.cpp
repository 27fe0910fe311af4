/*
 * Writes a room of protocol files from a fixed table of sessions. WriteRoom gives each entry a
 * fresh store, Fill turns the entry into protocol sections and keys, and the result is saved under
 * the entry's file name with the protocol passphrase. Two files that are not protocols, one of
 * plain text and one empty, are added at the end. Times are summed from the answers, but marks and
 * percentages are written as the table gives them.
 */
#include "room_fixture.h"

#include <gtest/gtest.h>

#include <vector>

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "storage/manual.h"
#include "storage/masker.h"

namespace kvizor::testing {
namespace {

struct Clip {
  int task, variant, sort_id, type_id;
  const char* response;  // UTF-8
  int comp, seconds;
};

struct Session {
  const char* file;
  int subject;
  const char* comment;
  int counter;
  int step;
  bool finished;
  std::vector<Clip> clips;
  int mark, ball;
  int extra_ms = 0;  // the participant's extra time
};

constexpr int kSingle = 0, kMultiple = 1, kText = 2;

// Mark and ball are not computed, so a change to the answers must be carried over by hand: in
// 001-002 two of three are right, hence 2 and 67.
const Session kSessions[] = {
    {"001-001.p",
     1,
     "Проба",
     3,
     31,
     true,
     {{1, 1, kSingle, 4, "2", 1, 10},
      {2, 1, kMultiple, 2, "13", 1, 5},
      {3, 1, kText, 1, "Москва", 1, 5}},
     3,
     100},
    {"001-002.p",
     1,
     "Проба",
     3,
     31,
     true,
     {{1, 1, kSingle, 4, "2", 1, 20},
      {2, 1, kMultiple, 2, "12", 0, 5},
      {3, 1, kText, 1, "Москва", 1, 5}},
     2,
     67},
    {"002-001.p",
     1,
     "Проба",
     3,
     31,
     true,
     {{2, 1, kMultiple, 2, "13", 1, 5},
      {1, 2, kSingle, 4, "1", 0, 30},
      {3, 1, kText, 1, "Киев", 0, 5}},
     1,
     33},
    {"002-002.p",
     1,
     "Проба",
     3,
     31,
     true,
     {{1, 2, kSingle, 4, "", 0, 40}, {2, 1, kMultiple, 2, "2", 0, 5}, {3, 1, kText, 1, "", 0, 5}},
     0,
     0},
    {"003-001.p", 1, "Проба", 3, 31, false, {{1, 2, kSingle, 4, "3", 1, 50}}, 1, 20, 1050000},
    {"003-002.p", 1, "Проба", 3, 11, false, {}, 0, 0},
    {"004-001.p", 2, "Другой", 1, 31, true, {{1, 1, kSingle, 1, "1", 1, 7}}, 1, 100},
};

void Fill(const Session& session, TManual& store) {
  store.WriteString("Bank", "Subject", std::to_string(session.subject));
  store.WriteString("Bank", "Comment", Cp1251FromUtf8(session.comment));
  store.WriteInteger("Bank", "Counter", session.counter);
  store.WriteInteger("Test", "MaxiTime", 20);
  if (session.extra_ms > 0) store.WriteInteger("Info", "ExtraTime", session.extra_ms);
  store.WriteInteger("Info", "Step", session.step);
  // The first seven characters of the file name, 001-001 out of 001-001.p; a shorter name would be
  // read past its end.
  store.WriteString("Formular", "Fio", Cp1251FromUtf8("Участник " + std::string(session.file, 7)));
  if (session.finished) store.WriteString(StepSection(31), "Finish", "2026.12.15 09:20:00");
  int k = 0, seconds = 0;
  for (const Clip& clip : session.clips) {
    // Sections are numbered from 1 in the order of answering, not by task: 002-001 has task 2 in
    // its first.
    const std::string section = ClipSection(++k);
    store.WriteInteger(section, "Task", clip.task);
    store.WriteInteger(section, "Ques", clip.variant);
    store.WriteInteger(section, "SortID", clip.sort_id);
    store.WriteInteger(section, "TypeID", clip.type_id);
    store.WriteString(section, "Resp", Cp1251FromUtf8(clip.response));
    store.WriteInteger(section, "Comp", clip.comp);
    store.WriteInteger(section, "Time", clip.seconds * 1000);
    seconds += clip.seconds;
  }
  store.WriteInteger("Info", "Clip", k);
  store.WriteInteger("Info", "Time", seconds * 1000);
  // The result goes into the last clip's section, so a session without answers, such as 003-002,
  // gets none.
  if (k > 0) {
    store.WriteInteger(ClipSection(k), "Mark", session.mark);
    store.WriteInteger(ClipSection(k), "Ball", session.ball);
  }
}

}  // namespace

// A failed save ends this function but not the calling test, which would go on with an incomplete
// room.
void WriteRoom(const ScratchDir& folder) {
  for (const Session& session : kSessions) {
    TManual store;
    Fill(session, store);
    ASSERT_TRUE(SaveProtocol(store, folder.Path(session.file), settings::kProtocolPassphrase));
  }
  folder.WriteFile("004-002.p", "not a protocol");
  folder.WriteFile("004-003.p", "");
}

}  // namespace kvizor::testing
