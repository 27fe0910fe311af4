#include "storage/protocol_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvizor {
namespace {

// A holder that replaces its file between our open and our lock leaves us
// holding a file nobody uses; a few fresh tries settle such a race.
constexpr int kLockAttempts = 3;

struct SessionLock {
  std::string path;
  int fd = -1;
};

SessionLock& Held() {
  static SessionLock lock;
  return lock;
}

// An open file description lock: unlike a classic process lock, closing
// some other descriptor of the same file does not drop it.
int OpenLocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool StillAt(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

bool LockSessionProtocol(const std::string& path) {
  UnlockSessionProtocol();
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const int fd = OpenLocked(path);
    if (fd < 0) return false;
    if (StillAt(fd, path)) {
      Held() = {path, fd};
      return true;
    }
    ::close(fd);
  }
  return false;
}

void UnlockSessionProtocol() {
  SessionLock& held = Held();
  if (held.fd >= 0) ::close(held.fd);
  held = {};
}

SessionLockHandover::SessionLockHandover(const std::string& path)
    : active_(Held().fd >= 0 && Held().path == path) {}

SessionLockHandover::~SessionLockHandover() {
  if (next_fd_ >= 0) ::close(next_fd_);
}

bool SessionLockHandover::LockNext(const std::string& next) {
  if (!active_) return true;
  next_fd_ = OpenLocked(next);
  return next_fd_ >= 0;
}

void SessionLockHandover::Commit() {
  if (next_fd_ < 0) return;
  ::close(Held().fd);
  Held().fd = next_fd_;
  next_fd_ = -1;
}

}  // namespace kvizor
