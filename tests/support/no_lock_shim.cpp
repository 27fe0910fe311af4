// Loaded with LD_PRELOAD, this stands for a share without a lock service (an
// NFSv3 server without lockd): every lock request fails with ENOLCK, every
// other fcntl command goes through.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool IsLockCommand(int command) {
  switch (command) {
    case F_GETLK:
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
      return true;
    default:
      return false;
  }
}

using Fcntl = int (*)(int, int, ...);

Fcntl Next(const char* name) {
  return reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, name));
}

int Forward(Fcntl real, int fd, int command, void* argument) {
  if (IsLockCommand(command)) {
    errno = ENOLCK;
    return -1;
  }
  return real(fd, command, argument);
}

void* Argument(va_list& arguments) {
  return va_arg(arguments, void*);
}

}  // namespace

// Every fcntl command takes at most one argument, an int or a pointer, both
// passed in a register wide enough for a pointer.
extern "C" int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = Argument(arguments);
  va_end(arguments);
  static const Fcntl real = Next("fcntl");
  return Forward(real, fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = Argument(arguments);
  va_end(arguments);
  static const Fcntl real = Next("fcntl64");
  return Forward(real, fd, command, argument);
}

extern "C" int flock(int, int) {
  errno = ENOLCK;
  return -1;
}

extern "C" int lockf(int, int, off_t) {
  errno = ENOLCK;
  return -1;
}
