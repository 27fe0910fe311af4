// The session's lock on its protocol file, seen from another holder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "storage/masker.h"
#include "storage/protocol_lock.h"
#include "support/scratch_dir.h"

namespace kvizor {
namespace {

using testing::ScratchDir;

// Another station's view: can it take the lock on what is now at `path`?
bool LockedForOthers(const std::string& path) {
  // A new open makes a new open file description. These locks belong to the description and not to
  // the process, so the probe also conflicts with a lock this same process holds.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  // F_OFD_GETLK takes nothing: it sets l_type to F_UNLCK if the write lock could be had, and
  // otherwise describes the lock in the way. A failed call counts as not locked, as a failed open
  // does above.
  const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

class ProtocolLock : public ::testing::Test {
 protected:
  void SetUp() override {
    record.WriteInteger("Info", "Step", 12);
    ASSERT_TRUE(SaveProtocol(record, path, "key"));
  }
  // The lock is held behind free functions and not by the fixture, so without this it would last
  // into the next test.
  void TearDown() override { UnlockSessionProtocol(); }

  ScratchDir dir;
  // Built from `dir`, which must therefore be declared first.
  std::string path = dir.Path("003-004.p");
  TManual record;
};

TEST_F(ProtocolLock, HeldAcrossSavesUntilLetGo) {
  ASSERT_TRUE(LockSessionProtocol(path));
  EXPECT_TRUE(LockedForOthers(path));
  // Each save puts a new file in place; the lock goes with it.
  ASSERT_TRUE(SaveProtocol(record, path, "key"));
  ASSERT_TRUE(SaveProtocol(record, path, "key"));
  EXPECT_TRUE(LockedForOthers(path));
  UnlockSessionProtocol();
  EXPECT_FALSE(LockedForOthers(path));
}

TEST_F(ProtocolLock, ASecondSessionOnTheSameFileIsRefused) {
  const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // l_start and l_len are zero from the braces, and a length of zero reaches to the end of the
  // file, so this locks the whole of it.
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  EXPECT_FALSE(LockSessionProtocol(path));
  ::close(other);
  // Closing the only descriptor of that description dropped its lock, so the same call now
  // succeeds.
  EXPECT_TRUE(LockSessionProtocol(path));
}

TEST_F(ProtocolLock, ANewSessionLetsGoOfTheLastOne) {
  const std::string next = dir.Path("003-005.p");
  ASSERT_TRUE(SaveProtocol(record, next, "key"));
  ASSERT_TRUE(LockSessionProtocol(path));
  ASSERT_TRUE(LockSessionProtocol(next));
  EXPECT_FALSE(LockedForOthers(path));
  EXPECT_TRUE(LockedForOthers(next));
  // A failed attempt still costs the session its earlier lock: `next` is free afterwards.
  EXPECT_FALSE(LockSessionProtocol(dir.Path("missing.p")));
  EXPECT_FALSE(LockedForOthers(next));
}

TEST_F(ProtocolLock, AKilledStationReleasesIt) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t station = ::fork();
  ASSERT_GE(station, 0);
  if (station == 0) {
    const char locked = LockSessionProtocol(path) ? 'y' : 'n';
    if (::write(ready[1], &locked, 1) != 1) ::_exit(1);
    // The child must not return into the test runner. It keeps the lock until it is killed and
    // gets no chance to unlock.
    for (;;) ::pause();
  }
  char locked = 0;
  // Blocks until the child has tried the lock, so the parent's own attempt below cannot come
  // first.
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  EXPECT_EQ(locked, 'y');
  EXPECT_FALSE(LockSessionProtocol(path));
  ::kill(station, SIGKILL);
  ::waitpid(station, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // waitpid has returned, so the child's descriptors are closed and its lock is gone; without that
  // wait this attempt could race with the kill.
  EXPECT_TRUE(LockSessionProtocol(path));
}

}  // namespace
}  // namespace kvizor
