#include "storage/share_clock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "storage/replace_file.h"

namespace kvizor {
namespace {

ShareSeconds SecondsOf(const struct timespec& time) {
  return static_cast<ShareSeconds>(time.tv_sec) + static_cast<ShareSeconds>(time.tv_nsec) / 1e9;
}

// A hidden name of its own per probe, so that probes of several stations at
// once never meet and no listing of protocol or temporary files sees one.
std::string ProbeName() {
  return ".kvizor-clock." + RandomTag();
}

}  // namespace

std::optional<ShareSeconds> ShareNow(const std::string& folder) {
  const std::string probe = AddTrailingSeparator(folder) + ProbeName();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  // A byte written makes servers that stamp only on write stamp it now.
  const bool written = ::write(fd, "", 1) == 1;
  ::close(fd);
  std::optional<ShareSeconds> now = written ? FileTime(probe) : std::nullopt;
  ::unlink(probe.c_str());
  return now;
}

std::optional<ShareSeconds> FileTime(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return SecondsOf(info.st_mtim);
}

}  // namespace kvizor
