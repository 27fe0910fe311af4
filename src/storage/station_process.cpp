#include "storage/station_process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace kvizor {
namespace {

std::string FirstLine(const std::string& path) {
  std::string line;
  std::getline(std::ifstream(path), line);
  return line;
}

std::string LinkTarget(const std::string& path) {
  char target[256] = {};
  const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

// The state letter and the start time (fields 3 and 22 of /proc/PID/stat);
// the command name before them may hold blanks and parentheses.
struct ProcStat {
  char state = 0;
  std::string start;
};

ProcStat ReadProcStat(std::int64_t pid) {
  const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return {};
  std::istringstream fields(stat.substr(paren + 1));
  ProcStat result;
  std::string field;
  fields >> result.state;
  for (int index = 4; index <= 22 && fields >> field; ++index)
    if (index == 22) result.start = field;
  return result;
}

class LinuxProcess final : public StationProcess {
 public:
  ProcessIdentity Self() override {
    char name[256] = {};
    ProcessIdentity self;
    self.host = ::gethostname(name, sizeof name - 1) == 0 ? name : "?";
    self.boot = FirstLine("/proc/sys/kernel/random/boot_id");
    self.pidns = LinkTarget("/proc/self/ns/pid");
    self.pid = ::getpid();
    self.pstart = ReadProcStat(self.pid).start;
    return self;
  }

  bool IsAlive(std::int64_t pid, const std::string& pstart) override {
    // EPERM: the process exists but belongs to another user.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
    // A killed station whose parent has not collected it yet still answers
    // kill(); its state letter tells it is gone.
    const ProcStat stat = ReadProcStat(pid);
    return stat.state != 'Z' && (pstart.empty() || stat.start == pstart);
  }
};

}  // namespace

bool ProcessIdentity::SameMachineAs(const ProcessIdentity& other) const {
  return !boot.empty() && !pidns.empty() && boot == other.boot && pidns == other.pidns;
}

bool ProcessIdentity::SameProcessAs(const ProcessIdentity& other) const {
  return SameMachineAs(other) && pid == other.pid && pstart == other.pstart;
}

StationProcess& LinuxStationProcess() {
  static LinuxProcess process;
  return process;
}

}  // namespace kvizor
