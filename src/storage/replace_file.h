#pragma once
// Replaces a file's contents so that a crash at any moment leaves either the
// old file or the new one on disk, never a cut one.
#include <string>

namespace kvizor {

// Writes `bytes` to a temporary file in the same directory, syncs it, renames
// it over `path` and syncs the directory. False on any failure; the old file
// is then untouched and the temporary file removed.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

}  // namespace kvizor
