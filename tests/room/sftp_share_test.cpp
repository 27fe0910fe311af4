// The share the room tests stand on: one folder seen through every
// station's mount, and an outage that reaches only the station it is cut
// for, until its port is served again.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/sftp_share.h"

namespace kvizor::testing {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// errno of writing `text` to `path` (0 when it was written and closed).
int WriteError(const fs::path& path, const std::string& text) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return errno != 0 ? errno : -1;
  out << text;
  out.close();
  return out ? 0 : (errno != 0 ? errno : -1);
}

TEST(ShareHarness, OneFolderEveryMountAndAnOutageOfOneStation) {
  if (const std::string why = WhyNoFuse(); !why.empty()) GTEST_SKIP() << why;
  SftpShare share(2);
  ASSERT_EQ(share.Failure(), "");
  ASSERT_NE(share.Port(0), share.Port(1));

  ASSERT_EQ(WriteError(share.Mount(0) / "a.txt", "first"), 0);
  EXPECT_EQ(Read(share.ServerFolder() / "a.txt"), "first");
  EXPECT_EQ(Read(share.Mount(1) / "a.txt"), "first");

  share.Cut(0);
  EXPECT_EQ(WriteError(share.Mount(0) / "b.txt", "cut"), EIO);
  EXPECT_FALSE(fs::exists(share.ServerFolder() / "b.txt"));
  EXPECT_EQ(WriteError(share.Mount(1) / "c.txt", "other"), 0);

  ASSERT_TRUE(share.Serve(0));
  EXPECT_EQ(WriteError(share.Mount(0) / "b.txt", "back"), 0);
  EXPECT_EQ(Read(share.ServerFolder() / "b.txt"), "back");
  EXPECT_EQ(Read(share.Mount(0) / "c.txt"), "other");
}

// Whatever a test leaves, nothing stays mounted or served.
TEST(ShareHarness, LeavesNoMountAndNoServer) {
  if (const std::string why = WhyNoFuse(); !why.empty()) GTEST_SKIP() << why;
  fs::path served, cut;
  int port = 0;
  {
    SftpShare share(2);
    ASSERT_EQ(share.Failure(), "");
    share.Cut(0);  // a station in an outage too
    cut = share.Mount(0);
    served = share.Mount(1);
    port = share.Port(1);
  }
  const std::string mounts = Read("/proc/self/mountinfo");
  for (const fs::path& mount : {cut, served}) {
    EXPECT_EQ(mounts.find(mount.string()), std::string::npos) << mount;
    EXPECT_FALSE(fs::exists(mount)) << mount;
  }
  char local[16];
  std::snprintf(local, sizeof local, ":%04X ", port);
  EXPECT_EQ(Read("/proc/net/tcp").find(std::string("0100007F") + local + "00000000:0000 0A"),
            std::string::npos);
}

// The shim that stands for a share without a lock service: every lock
// command fails as such a share fails it, every other command still works.
TEST(ShareHarness, TheNoLockShimFailsLocksOnly) {
  void* shim = ::dlopen(KVIZOR_NO_LOCK_SHIM, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(shim, nullptr) << ::dlerror();
  using Fcntl = int (*)(int, int, ...);
  for (const char* name : {"fcntl", "fcntl64"}) {
    SCOPED_TRACE(name);
    const auto shimmed = reinterpret_cast<Fcntl>(::dlsym(shim, name));
    ASSERT_NE(shimmed, nullptr);
    ScratchDir dir;
    const int fd = ::open(dir.WriteFile("f", "x").c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (const int command : {F_SETLK, F_SETLKW, F_GETLK, F_OFD_SETLK, F_OFD_GETLK}) {
      errno = 0;
      EXPECT_EQ(shimmed(fd, command, &lock), -1) << command;
      EXPECT_EQ(errno, ENOLCK) << command;
    }
    EXPECT_EQ(shimmed(fd, F_GETFD), FD_CLOEXEC);
    EXPECT_EQ(shimmed(fd, F_SETFD, 0), 0);
    EXPECT_EQ(shimmed(fd, F_GETFD), 0);
    ::close(fd);
  }
  ::dlclose(shim);
}

}  // namespace
}  // namespace kvizor::testing
