#pragma once
// Replaces a file's contents so that a crash at any moment leaves either the
// old file or the new one on disk, never a cut one.
#include <functional>
#include <string>

namespace kvizor {

// Called with the new file's path just before it is renamed over the old
// one; returning false abandons the replacement.
using BeforeRename = std::function<bool(const std::string& next)>;

// Writes `bytes` to a temporary file of a unique name in the same
// directory, syncs it, renames it over `path` and syncs the directory. True
// once the rename is done. False on any failure before it; the old file is
// then untouched and the temporary file removed.
bool ReplaceFileContents(const std::string& path, const std::string& bytes,
                         const BeforeRename& before_rename = nullptr);

// The folder that holds `path`: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// Sixteen hexadecimal digits unlikely to repeat on any station: the tag of
// a temporary file's name and of a session's guard.
std::string RandomTag();

// The suffix of the temporary files: "NAME.XXXXXX.tmp" beside NAME, so that
// nothing looking for NAME's own extension takes one for the real file.
inline constexpr char kTemporarySuffix[] = ".tmp";

}  // namespace kvizor
