// The share the room tests stand on, of each kind: one folder seen through
// every station's mount, and an outage or a hang that reaches only the
// station it is made for, until its server answers again.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

#include "support/helper_process.h"
#include "support/scratch_dir.h"
#include "support/share.h"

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

class ShareHarness : public ::testing::TestWithParam<ShareKind> {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNoShare(GetParam()); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(ShareHarness, OneFolderEveryMountAndAnOutageOfOneStation) {
  const auto share = MakeShare(GetParam(), 2);
  ASSERT_EQ(share->Failure(), "");
  ASSERT_NE(share->Mount(0), share->Mount(1));

  ASSERT_EQ(WriteError(share->Mount(0) / "a.txt", "first"), 0);
  EXPECT_EQ(Read(share->ServerFolder() / "a.txt"), "first");
  EXPECT_EQ(Read(share->Mount(1) / "a.txt"), "first");

  share->Cut(0);
  EXPECT_EQ(WriteError(share->Mount(0) / "b.txt", "cut"), EIO);
  EXPECT_FALSE(fs::exists(share->ServerFolder() / "b.txt"));
  EXPECT_EQ(WriteError(share->Mount(1) / "c.txt", "other"), 0);

  ASSERT_TRUE(share->Serve(0));
  EXPECT_EQ(WriteError(share->Mount(0) / "b.txt", "back"), 0);
  EXPECT_EQ(Read(share->ServerFolder() / "b.txt"), "back");
  EXPECT_EQ(Read(share->Mount(0) / "c.txt"), "other");
}

// A hung server keeps its station's calls waiting, no other station's, and
// they complete once it answers again.
TEST_P(ShareHarness, AHangHoldsOneStationUntilTheServerWakes) {
  const auto share = MakeShare(GetParam(), 2);
  ASSERT_EQ(share->Failure(), "");
  share->Hang(0);
  auto write = std::async(std::launch::async,
                          [&] { return WriteError(share->Mount(0) / "a.txt", "in the hang"); });
  EXPECT_EQ(WriteError(share->Mount(1) / "b.txt", "other"), 0);
  EXPECT_EQ(write.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
      << "the write did not wait for the hung server";
  EXPECT_FALSE(fs::exists(share->ServerFolder() / "a.txt"));
  share->Wake(0);
  EXPECT_EQ(write.get(), 0);
  EXPECT_EQ(Read(share->ServerFolder() / "a.txt"), "in the hang");
}

// The test may choose what is served, e.g. a small file system that fills.
TEST_P(ShareHarness, ServesTheFolderTheTestChooses) {
  ScratchDir chosen;
  ASSERT_EQ(::mount("tmpfs", chosen.Root().c_str(), "tmpfs", 0, "size=64k"), 0)
      << "root may mount a tmpfs";
  {
    const auto share = MakeShare(GetParam(), 1, chosen.Root());
    ASSERT_EQ(share->Failure(), "");
    EXPECT_EQ(share->ServerFolder(), chosen.Root());
    EXPECT_EQ(WriteError(share->Mount(0) / "small", "fits"), 0);
    EXPECT_EQ(Read(chosen.Root() / "small"), "fits");
    EXPECT_NE(WriteError(share->Mount(0) / "large", std::string(256 * 1024, 'x')), 0)
        << "the share did not fill";
  }
  ::umount2(chosen.Root().c_str(), MNT_DETACH);
}

// Whatever a test leaves, nothing stays mounted or served.
TEST_P(ShareHarness, LeavesNoMountAndNoServer) {
  std::vector<fs::path> mounts;
  std::vector<std::pair<std::string, int>> servers;
  {
    const auto share = MakeShare(GetParam(), 3);
    ASSERT_EQ(share->Failure(), "");
    share->Cut(0);   // a station in an outage
    share->Hang(1);  // and one whose server hangs
    for (int n = 0; n < share->Stations(); ++n) {
      mounts.push_back(share->MountPoint(n));
      servers.emplace_back(share->Address(n), share->Port(n));
    }
  }
  for (const fs::path& mount : mounts) {
    EXPECT_FALSE(IsMountPoint(mount)) << mount;
    EXPECT_FALSE(fs::exists(mount)) << mount;
  }
  for (const auto& [address, port] : servers)
    EXPECT_FALSE(PortInState(address, port, {kListening, kEstablished})) << address << ":" << port;
}

// The shim that stands for a share without an exclusive create: only an
// exclusive create of a path the pattern matches fails, as such a share
// fails it; other opens of that path and exclusive creates elsewhere work.
TEST(ShareHarnessShim, OnlyExclusiveCreatesOfMatchingPathsFail) {
  void* shim = ::dlopen(KVIZOR_NO_EXCLUSIVE_CREATE_SHIM, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(shim, nullptr) << ::dlerror();
  using Open = int (*)(const char*, int, ...);
  using OpenAt = int (*)(int, const char*, int, ...);
  const auto open = reinterpret_cast<Open>(::dlsym(shim, "open"));
  const auto openat = reinterpret_cast<OpenAt>(::dlsym(shim, "openat"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(openat, nullptr);
  ScratchDir dir;
  ::setenv("KVIZOR_NO_EXCLUSIVE_CREATE", (dir.Root() / "*.lock").c_str(), 1);
  const std::string guard = dir.Path("001-001.p.lock"), other = dir.Path("001-001.p");
  struct Case {
    const char* what;
    std::function<int(const std::string&, int)> call;
  };
  const Case calls[] = {
      {"open", [&](const std::string& path, int flags) { return open(path.c_str(), flags, 0644); }},
      {"openat", [&](const std::string& path,
                     int flags) { return openat(AT_FDCWD, path.c_str(), flags, 0644); }},
  };
  for (const Case& c : calls) {
    SCOPED_TRACE(c.what);
    errno = 0;
    EXPECT_EQ(c.call(guard, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(fs::exists(guard));
    for (const auto& [path, flags] : {std::pair{other, O_WRONLY | O_CREAT | O_EXCL},
                                      std::pair{guard, O_WRONLY | O_CREAT | O_TRUNC}}) {
      const int fd = c.call(path, flags | O_CLOEXEC);
      EXPECT_GE(fd, 0) << path << " " << std::strerror(errno);
      ::close(fd);
      fs::remove(path);
    }
  }
  ::unsetenv("KVIZOR_NO_EXCLUSIVE_CREATE");
  ::dlclose(shim);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShareHarness, ::testing::ValuesIn(kShareKinds), ShareKindName());

}  // namespace
}  // namespace kvizor::testing
