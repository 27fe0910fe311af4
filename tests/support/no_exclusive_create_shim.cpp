// Loaded with LD_PRELOAD, this stands for a share that cannot make a file
// with an exclusive create (some NAS firmware, a FUSE client without it):
// every open with O_CREAT | O_EXCL of a path that matches the pattern in
// KVIZOR_NO_EXCLUSIVE_CREATE (fnmatch, e.g. "/mnt/share/*.lock") fails with
// EINVAL; every other open goes through.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

bool Refused(const char* path, int flags) {
  const char* pattern = std::getenv("KVIZOR_NO_EXCLUSIVE_CREATE");
  return pattern != nullptr && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) &&
         ::fnmatch(pattern, path, 0) == 0;
}

// The mode is there only when O_CREAT or O_TMPFILE asks for it.
mode_t ModeOf(int flags, va_list& arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);

int ForwardOpen(const char* name, const char* path, int flags, mode_t mode) {
  if (Refused(path, flags)) {
    errno = EINVAL;
    return -1;
  }
  return reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name))(path, flags, mode);
}

int ForwardOpenAt(const char* name, int dir, const char* path, int flags, mode_t mode) {
  if (Refused(path, flags)) {
    errno = EINVAL;
    return -1;
  }
  return reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, name))(dir, path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return ForwardOpen("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return ForwardOpen("open64", path, flags, mode);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return ForwardOpenAt("openat", dir, path, flags, mode);
}

extern "C" int openat64(int dir, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return ForwardOpenAt("openat64", dir, path, flags, mode);
}
