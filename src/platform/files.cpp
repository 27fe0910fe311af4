/*
 * Wraps file system calls so that failures come back as empty or false results instead of
 * exceptions from the error_code overloads.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <strings.h>
#include <filesystem>
#include <system_error>

namespace kvizor {

namespace fs = std::filesystem;

std::vector<std::string> ListFiles(const std::string& dir, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code error;
  // A directory that cannot be opened gives an empty list; an error midway ends the loop and keeps
  // the names found so far.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    if (it->is_directory(kind_error)) continue;
    const std::string name = it->path().filename().string();
    // Without this length check the pointer below would start before the name.
    if (name.size() < extension.size()) continue;
    if (strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) == 0)
      names.push_back(name);
  }
  return names;
}

bool CreateNewFile(const std::string& path) {
  // O_EXCL makes the existence check and the creation one atomic step, so of two processes racing
  // for a path one succeeds. Other failures, such as a missing directory, also return false.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string AddTrailingSeparator(const std::string& path) {
  return !path.empty() && path.back() == '/' ? path : path + '/';
}

std::string ProgramPath() {
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).string();
}

std::string ProgramDir() {
  return AddTrailingSeparator(fs::path(ProgramPath()).parent_path().string());
}

std::string CurrentDir() {
  std::error_code error;
  return fs::current_path(error).string();
}

}  // namespace kvizor
