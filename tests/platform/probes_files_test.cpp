/*
 * Checks the system probes and the file helpers against the running Linux machine and a scratch
 * folder. Pure conversions are tested with fixed values, while live answers are compared with the
 * kernel's own files or held to a range.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/probes.h"

#include "support/scratch_dir.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;

TEST(Probes, KernelVersionPacksLikeTheVersionWord) {
  EXPECT_EQ(PackKernelVersion("6.1.0-18-amd64"), 0x0106);
  // Major, minor and patch fill successive bytes from the lowest up, so 5.15.153 becomes 0x990F05.
  EXPECT_EQ(PackKernelVersion("5.15.153"), 5 | 15 << 8 | 153 << 16);
  EXPECT_EQ(PackKernelVersion("garbage"), 0);
}

TEST(Probes, DriveTypesOfFileSystems) {
  struct Case {
    // Values such as 0xFF534D42 do not fit a signed 32-bit integer and would turn negative there.
    std::int64_t magic;
    std::int32_t type;
  };
  const std::vector<Case> cases = {
      {0x01021994, kDriveRamDisk},
      {0x858458F6, kDriveRamDisk},
      {0x9660, kDriveCdRom},
      {0x15013346, kDriveCdRom},
      {0x6969, kDriveRemote},
      {0xFF534D42, kDriveRemote},
      {0xEF53, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveTypeOfMagic(c.magic), c.type) << std::hex << c.magic;
}

TEST(Probes, LinuxAnswersAreSane) {
  LinuxProbes probes;
  EXPECT_GT(probes.MemorySize(), 0);
  std::string release;
  std::ifstream("/proc/sys/kernel/osrelease") >> release;
  EXPECT_EQ(probes.VersionWord(), PackKernelVersion(release));
  // The low byte is the major version.
  EXPECT_GT(probes.VersionWord() & 0xFF, 2);
  EXPECT_EQ(probes.DriveType("/nonexistent-dir/file.p"), kDriveNoRoot);
  EXPECT_EQ(probes.DriveType("/dev/shm/x.p"), kDriveRamDisk);
  // The file system under the current directory differs between machines, so only the range of the
  // answer can be checked.
  const std::int32_t here = probes.DriveType(fs::current_path().string() + "/x.p");
  EXPECT_GE(here, kDriveRemovable);
  EXPECT_LE(here, kDriveRamDisk);
}

TEST(Files, ListCreateAndPlaces) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.Root();
  fs::create_directories(dir / "sub.tst");
  for (const char* name : {"a.tst", "B.TST", "c.tst.bak", "d.txt", "tst"})
    std::ofstream(dir / name) << "x";
  // The suffix matches in either case but must end the name, and the folder sub.tst is left out.
  // Sorting fixes the order for the comparison, with capitals first.
  std::vector<std::string> names = ListFiles(dir.string(), ".tst");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.TST", "a.tst"}));
  EXPECT_TRUE(ListFiles((dir / "missing").string(), ".tst").empty());

  const std::string fresh = (dir / "001-001.p").string();
  EXPECT_TRUE(CreateNewFile(fresh));
  EXPECT_TRUE(fs::exists(fresh));
  // Creation fails on a file that already exists, so a second call cannot take over the first
  // one's file.
  EXPECT_FALSE(CreateNewFile(fresh));
  EXPECT_FALSE(CreateNewFile((dir / "missing" / "x.p").string()));

  EXPECT_EQ(AddTrailingSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(AddTrailingSeparator("/a/b/"), "/a/b/");
  // An empty path becomes the root, not the current directory.
  EXPECT_EQ(AddTrailingSeparator(""), "/");
  EXPECT_EQ(ProgramDir(), fs::path(ProgramPath()).parent_path().string() + "/");
  EXPECT_TRUE(fs::exists(ProgramPath()));
  EXPECT_EQ(CurrentDir(), fs::current_path().string());
}

}  // namespace
}  // namespace kvizor
