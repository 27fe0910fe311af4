#pragma once
// Runs a helper program to its end and collects what it wrote.
#include <string>
#include <vector>

namespace kvizor::e2e {

struct ProgramRun {
  int exit_code = -1;  // -1 when it could not be started or did not exit
  std::string output;  // stdout and stderr together
};
ProgramRun RunProgram(const std::vector<std::string>& argv);

}  // namespace kvizor::e2e
