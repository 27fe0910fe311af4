#pragma once
// Runs the built kvizor-tool as a separate process, as a user would.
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

std::string ReadWholeFile(const std::string& path);

}  // namespace kvizor::testing
