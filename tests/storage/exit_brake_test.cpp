/*
 * Tests the small text record that keeps an ExitBrake between runs: how its path is formed, how it
 * is saved and what is accepted on reading. The record has three lines in a fixed order, and
 * anything else is reported as damaged without touching the caller's values. An empty path stands
 * for keeping no record.
 */
#include "storage/exit_brake.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kvizor {
namespace {

TEST(ExitBrake, AWrittenRecordReadsBackAndItsFoldersAreMade) {
  testing::ScratchDir scratch;
  // The folder becomes a single file name: inner slashes turn into "-", and a real "-" into
  // "\x2d". Without the escape, /mnt/room-12 and /mnt/room/12 would share a record.
  const std::string path = ExitBrakePath(scratch.Path("state"), "/mnt/room-12");
  EXPECT_EQ(path, scratch.Path("state") + "/exit-brake/mnt-room\\x2d12");
  // The middle value needs more than 32 bits, so a narrowed field would be caught.
  const ExitBrake brake{5, 0x1'2345'6789ull, 120'000};
  ASSERT_TRUE(SaveExitBrake(path, brake));
  ExitBrake read;
  ASSERT_EQ(LoadExitBrake(path, read), LoadResult::kLoaded);
  EXPECT_EQ(read.wrong_in_a_row, 5);
  EXPECT_EQ(read.shut_at, 0x1'2345'6789ull);
  EXPECT_EQ(read.shut_for, 120'000u);
  // Replaced whole: no temporary file stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path("state/exit-brake")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(ExitBrake, NoStateFolderKeepsNothing) {
  EXPECT_EQ(ExitBrakePath("", "/mnt/room"), "");
  EXPECT_FALSE(SaveExitBrake("", ExitBrake{3, 1, 30'000}));
}

TEST(ExitBrake, OnlyAWholeRecordIsRead) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The final line end is required: without it, shut_for=3 could be the remains of 30000.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"cut before the last line", "wrong=3\nshut_at=10\n"},
      {"cut in the last line", "wrong=3\nshut_at=10\nshut_for=3"},
      {"lines in another order", "shut_at=10\nwrong=3\nshut_for=30000\n"},
      {"a sign", "wrong=-3\nshut_at=10\nshut_for=30000\n"},
      {"blanks", "wrong= 3\nshut_at=10\nshut_for=30000\n"},
      {"no digits", "wrong=\nshut_at=10\nshut_for=30000\n"},
      {"beyond its type", "wrong=99999999999\nshut_at=10\nshut_for=30000\n"},
      {"text after the record", "wrong=3\nshut_at=10\nshut_for=30000\nwrong=0\n"},
      {"CR line ends", "wrong=3\r\nshut_at=10\r\nshut_for=30000\r\n"},
      {"too long to be one", std::string(300, '0')},
  };
  testing::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Distinct starting values make a partly applied record visible.
    ExitBrake brake{7, 8, 9};
    EXPECT_EQ(LoadExitBrake(scratch.WriteFile("brake", c.text), brake), LoadResult::kDamaged);
    EXPECT_EQ(brake.wrong_in_a_row, 7) << "a damaged record was taken in part";
  }
}

TEST(ExitBrake, WhatIsNoRecordSaysWhy) {
  testing::ScratchDir scratch;
  ExitBrake brake;
  EXPECT_EQ(LoadExitBrake(scratch.Path("none"), brake), LoadResult::kMissing);
  std::filesystem::create_directory(scratch.Path("folder"));
  EXPECT_EQ(LoadExitBrake(scratch.Path("folder"), brake), LoadResult::kNotAFile);
  EXPECT_FALSE(SaveExitBrake(scratch.Path("folder"), brake));
  // The state folder's place is taken by a file.
  scratch.WriteFile("file", "x");
  // A folder cannot be made beneath a regular file, so saving must fail.
  EXPECT_FALSE(SaveExitBrake(scratch.Path("file") + "/exit-brake/room", brake));
}

}  // namespace
}  // namespace kvizor
