// The file replacement under a faulty disk and beside other writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "storage/masker.h"
#include "storage/replace_file.h"
#include "support/scratch_dir.h"

// The test program is linked with --wrap=fsync, so that a folder can refuse
// to be synced as some network and FUSE file systems do.
namespace {
// Both are global to the program. TearDown resets the flag, but the counter keeps running, so
// tests compare it with a value taken beforehand.
bool refuse_folder_sync = false;
int folder_sync_attempts = 0;
}  // namespace

// With --wrap=fsync the linker sends calls to fsync to __wrap_fsync and resolves __real_fsync to
// the library's function. C linkage keeps both names exactly as the linker expects them.
extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    // Counted before the refusal, so a refused sync is an attempt too. Files that are not folders
    // skip this block and are really synced.
    ++folder_sync_attempts;
    if (refuse_folder_sync) {
      errno = EINVAL;
      return -1;
    }
  }
  return __real_fsync(fd);
}

namespace kvizor {
namespace {

using testing::ScratchDir;

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override { dir.WriteFile("001-002.p", "old"); }
  // Left set, the flag would make folder syncs fail in later tests of this program.
  void TearDown() override { refuse_folder_sync = false; }

  // Counts the entries directly in the scratch folder. SetUp puts one file there, so a count of 1
  // after a write means that no temporary file was left behind.
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.Root()),
                                                  std::filesystem::directory_iterator()));
  }

  ScratchDir dir;
  std::string path = dir.Path("001-002.p");
};

TEST_F(ReplaceFile, AFolderThatCannotBeSyncedStillCountsAsSaved) {
  refuse_folder_sync = true;
  const int attempts = folder_sync_attempts;
  EXPECT_TRUE(ReplaceFileContents(path, "new"));
  // Shows that the refusal was really met; otherwise the test would also pass if the folder were
  // never synced.
  EXPECT_GT(folder_sync_attempts, attempts);
  EXPECT_EQ(dir.ReadFile("001-002.p"), "new");

  TManual record;
  record.WriteInteger("Info", "Step", 12);
  // The same refusal must not fail a save one level up, through SaveProtocol.
  EXPECT_TRUE(SaveProtocol(record, path, "key"));
}

TEST_F(ReplaceFile, TheFolderIsSyncedUnlessTheServerKeepsIt) {
  struct Case {
    FolderSync sync;
    int folder_syncs;
  };
  for (const Case& c : {Case{FolderSync::kAfterRename, 1}, Case{FolderSync::kServers, 0}}) {
    const int attempts = folder_sync_attempts;
    EXPECT_TRUE(ReplaceFileContents(path, "new", nullptr, c.sync));
    // Only the difference counts, as earlier cases and tests have already raised the counter:
    // exactly one folder sync for kAfterRename, none for kServers.
    EXPECT_EQ(folder_sync_attempts - attempts, c.folder_syncs);
    EXPECT_EQ(dir.ReadFile("001-002.p"), "new");
    EXPECT_EQ(FileCount(), 1u);
  }
  EXPECT_EQ(FolderSyncFor(dir.Root().string()), FolderSync::kAfterRename)
      << "a scratch folder is on this machine's own disk";
}

TEST_F(ReplaceFile, EachWriteHasATemporaryFileOfItsOwnBesideTheTarget) {
  std::set<std::string> names;
  const auto note = [&](const std::string& next) {
    // The new file must share the target's folder, because a rename cannot cross file systems.
    EXPECT_EQ(std::filesystem::path(next).parent_path(), dir.Root());
    EXPECT_TRUE(std::filesystem::exists(next));
    // Nothing that looks for protocols (*.p) may take it for one.
    EXPECT_NE(std::filesystem::path(next).extension(), ".p");
    // A set keeps a repeated name once, so two writes sharing one temporary name would give a size
    // of 1 below.
    names.insert(next);
    return true;
  };
  ASSERT_TRUE(ReplaceFileContents(path, "one", note));
  ASSERT_TRUE(ReplaceFileContents(path, "two", note));
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(dir.ReadFile("001-002.p"), "two");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(ReplaceFile, ARefusalBeforeTheRenameKeepsTheOldFileAndRemovesTheNew) {
  // The callback runs when the new file is already on disk but not yet renamed. Returning false
  // there must undo the write: the target still reads "old" and the count is back to 1.
  EXPECT_FALSE(ReplaceFileContents(path, "new", [](const std::string&) { return false; }));
  EXPECT_EQ(dir.ReadFile("001-002.p"), "old");
  EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
}  // namespace kvizor
