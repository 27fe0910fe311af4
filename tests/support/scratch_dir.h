#pragma once
// A fresh directory for one test's files, removed with everything in it.
#include <filesystem>
#include <string>

namespace kvizor::testing {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // Writes `bytes` to `name`, making the folders on the way; returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;

 private:
  std::filesystem::path root_;
};

}  // namespace kvizor::testing
