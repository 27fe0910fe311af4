#pragma once
// A local folder standing in for a share that stops answering. While it is
// cut, a file stands where the folder was, so every path in it fails rather
// than reading as merely missing; its files wait in FOLDER.away, as a file
// server keeps them. Restored, it is back as it was.
#include <filesystem>
#include <fstream>

namespace kvizor::testing {

inline std::filesystem::path AwayOf(const std::filesystem::path& folder) {
  return folder.string() + ".away";
}

inline void CutFolder(const std::filesystem::path& folder) {
  std::filesystem::rename(folder, AwayOf(folder));
  std::ofstream{folder};
}

inline void RestoreFolder(const std::filesystem::path& folder) {
  std::filesystem::remove(folder);
  std::filesystem::rename(AwayOf(folder), folder);
}

}  // namespace kvizor::testing
