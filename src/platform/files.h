#pragma once
// The few file operations the login and the launcher need, on the file
// system's own (UTF-8) names.
#include <string>
#include <vector>

namespace kvizor {

// Names of the files (not directories) in `dir` whose names end with
// `extension` (such as ".tst"), letter case ignored, in listing order.
std::vector<std::string> ListFiles(const std::string& dir, const std::string& extension);

// Creates `path` only if nothing exists there yet; false otherwise.
bool CreateNewFile(const std::string& path);

// The path with a "/" at its end (added only when missing).
std::string AddTrailingSeparator(const std::string& path);

// The running program file and its directory (with its trailing "/").
std::string ProgramPath();
std::string ProgramDir();
// The process's current directory, without a trailing "/".
std::string CurrentDir();

}  // namespace kvizor
