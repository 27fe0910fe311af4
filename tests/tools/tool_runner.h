#pragma once
// Runs the built kvizor-tool as a separate process, as a user would, and a
// scratch folder for the files it reads and writes.
#include <filesystem>
#include <string>
#include <vector>

namespace kvizor::testing {

struct ToolRun {
  int code = -1;    // exit code; -1 when the tool did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

ToolRun RunTool(const std::vector<std::string>& args);
// Any program, by its full path.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args);

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // Writes `bytes` to `name` (creating folders on the way); returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path root_;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace kvizor::testing
