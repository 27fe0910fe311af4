#pragma once
// The session's hold on its protocol file. Two stations set up with the same
// numbers on one shared folder would otherwise run one session at once and
// overwrite each other's record in turn. The hold is an advisory write lock
// taken with fcntl on the open file, which NFS passes on to the server; the
// kernel drops it when the process ends, however it ends.
#include <string>

namespace kvizor {

// Takes the lock on the existing regular file at `path` for this process's
// session, letting go of the one an earlier session held. False when
// another holder has it or the file cannot be opened for writing.
bool LockSessionProtocol(const std::string& path);
// Lets go of the session's lock, if there is one.
void UnlockSessionProtocol();

// Moves the session's lock along when its file is replaced: the new file is
// locked before it is renamed into place, so that no other station can take
// the lock in between. Does nothing when the session does not hold `path`.
class SessionLockHandover {
 public:
  explicit SessionLockHandover(const std::string& path);
  // Drops the new file's lock unless it was committed.
  ~SessionLockHandover();
  SessionLockHandover(const SessionLockHandover&) = delete;
  SessionLockHandover& operator=(const SessionLockHandover&) = delete;

  // Locks the file at `next`, which is about to replace `path`.
  bool LockNext(const std::string& next);
  // After the rename: the lock on `next` becomes the session's.
  void Commit();

 private:
  bool active_ = false;
  int next_fd_ = -1;
};

}  // namespace kvizor
