#pragma once
// Replaces a file's contents so that a crash at any moment leaves either the
// old file or the new one on disk, never a cut one.
#include <functional>
#include <string>

namespace kvizor {

// Called with the new file's path just before it is renamed over the old
// one; returning false abandons the replacement.
using BeforeRename = std::function<bool(const std::string& next)>;

// Whether the folder is synced once the new file took the old one's place.
// A client of a network share cannot make the server flush a folder: the
// server's own file system decides when a rename it made is on its disk
// (sshfs answers a folder sync without asking the server at all). There
// the sync is only the round trips of opening and closing the folder.
enum class FolderSync { kAfterRename, kServers };
// kServers for a folder on a network share (or a FUSE mount, the way
// shares are mounted besides the kernel's own clients), else kAfterRename.
// One look at the file system: asked once per folder, not per write.
FolderSync FolderSyncFor(const std::string& folder);

// Writes `bytes` to a temporary file of a unique name in the same
// directory, syncs it, renames it over `path` and syncs the directory
// unless `folder_sync` leaves that to the server. True once the rename is
// done. False on any failure before it; the old file is then untouched and
// the temporary file removed.
bool ReplaceFileContents(const std::string& path, const std::string& bytes,
                         const BeforeRename& before_rename = nullptr,
                         FolderSync folder_sync = FolderSync::kAfterRename);

// The folder that holds `path`: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// Sixteen hexadecimal digits unlikely to repeat on any station: the tag of
// a temporary file's name and of a session's guard.
std::string RandomTag();

// The suffix of the temporary files: "NAME.XXXXXX.tmp" beside NAME, so that
// nothing looking for NAME's own extension takes one for the real file.
inline constexpr char kTemporarySuffix[] = ".tmp";

}  // namespace kvizor
