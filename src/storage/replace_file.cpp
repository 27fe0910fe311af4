#include "storage/replace_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "storage/write_all.h"

namespace kvizor {
namespace {

// Tries before giving up on finding a free name; a clash is already rare.
constexpr int kNameAttempts = 16;

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string RandomTag() {
  static std::uint32_t counter = 0;
  std::uint64_t noise = 0;
  if (::getrandom(&noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
    // Without the random source the pid and a count still differ; O_EXCL
    // settles the rest.
    noise = std::uint64_t{static_cast<std::uint32_t>(::getpid())} << 32 | ++counter;
  }
  char tag[24];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(noise));
  return tag;
}

namespace {

// Creates a file of a fresh name beside `path`; O_EXCL guarantees that no
// other writer, in this process or on another station, shares it.
int CreateTemporary(const std::string& path, std::string& temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = path + "." + RandomTag() + kTemporarySuffix;
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// File systems of network shares, as statfs names them.
constexpr long kFuseMagic = 0x65735546;
constexpr long kCifsMagic = static_cast<long>(0xff534d42);
constexpr long kSmb2Magic = static_cast<long>(0xfe534d42);

// Makes the rename itself durable where the file system allows it.
void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FolderSync FolderSyncFor(const std::string& folder) {
  struct statfs about {};
  if (::statfs(folder.c_str(), &about) != 0) return FolderSync::kAfterRename;
  switch (static_cast<long>(about.f_type)) {
    case kFuseMagic:
    case kCifsMagic:
    case kSmb2Magic:
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
      return FolderSync::kServers;
    default:
      return FolderSync::kAfterRename;
  }
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes,
                         const BeforeRename& before_rename, FolderSync folder_sync) {
  std::string temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && (!before_rename || before_rename(temporary));
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The new record is in place and readable from here on. Some file
  // systems cannot sync a directory (EINVAL) or open one for it; the
  // rename then waits for the next write-back, and reporting a failure
  // now would only stop a session whose record is already saved.
  if (folder_sync == FolderSync::kAfterRename) SyncDirectory(DirectoryOf(path));
  return true;
}

}  // namespace kvizor
