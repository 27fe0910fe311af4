#include "storage/housekeeping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/session_guard.h"
#include "support/scratch_dir.h"
#include "support/station_process_double.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

class Housekeeping : public ::testing::Test {
 protected:
  // Guards name another station; anything else holds a byte.
  void Put(const std::string& name, int age_s) const {
    const std::string path = dir_.WriteFile(
        name,
        name.ends_with(".lock")
            ? GuardText({{"station-b", "boot-b", "pid:[1]", 7, "9"}, "", "0123456789abcdef", ""})
            : "x");
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age_s));
  }
  bool Exists(const std::string& name) const { return fs::exists(dir_.Path(name)); }

  testing::ScratchDir dir_;
  testing::FakeStationProcess station_;
};

TEST_F(Housekeeping, RemovesOnlyOldLeftoversOfStepsThatNeverFinished) {
  struct Case {
    const char* name;
    int age_s;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"001-001.p.0123456789abcdef.tmp", 11 * 60, true},
      {"001-002.p.0123456789abcdef.tmp", 9 * 60, false},
      {"002-001.p.00ff.tmp", 60 * 60, false},        // its session runs: live guard
      {"002-002.p.00ff.tmp", 60 * 60, true},         // its guard went stale
      {"001-003.p.tmp", 60 * 60, false},             // no tag: not a save's
      {"001-004.p.xyz.tmp", 60 * 60, false},         // not a hexadecimal tag
      {"notes.txt.00ff.tmp", 60 * 60, false},        // not a protocol's
      {"001-005.p", 60 * 60, false},                 // a protocol itself
      {"001-006.p.lock.00ff.stale", 60 * 60, true},  // a takeover's moved guard
      {"001-007.p.lock.00ff.claim", 60 * 60, true},  // a takeover's claim
      {"001-008.p.lock.00ff.claim", 5 * 60, false},  // one maybe still at work
      {".kvizor-clock.0123abcd", 60 * 60, true},     // a clock probe
      {".kvizor-clock.notes", 60 * 60, false},       // not a probe's tag
      {"001-009.p.lock", 60 * 60, false},            // a guard is judged at login only
      {"notes.lock.00ff.claim", 60 * 60, false},     // not a protocol's
  };
  for (const Case& c : cases) Put(c.name, c.age_s);
  Put("002-001.p.lock", 10);
  Put("002-002.p.lock", 200);

  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.removed) expected.push_back(c.name);
  std::vector<std::string> removed = RemoveAbandonedFiles(dir_.Root().string(), station_);
  std::sort(removed.begin(), removed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  for (const Case& c : cases) EXPECT_EQ(Exists(c.name), !c.removed) << c.name;
}

TEST_F(Housekeeping, AFolderWithoutAClockIsLeftAlone) {
  EXPECT_TRUE(RemoveAbandonedFiles(dir_.Path("missing"), station_).empty());
}

}  // namespace
}  // namespace kvizor
