#pragma once
// Who a station's process is, as far as another process reading a guard on
// a share can tell. Stations installed from one image often share a host
// name, and stations in fresh PID namespaces may even share a pid, so "this
// machine" is the same boot of the same kernel and the same PID namespace:
// only then can a pid be looked up and found dead.
#include <cstdint>
#include <string>

namespace kvizor {

struct ProcessIdentity {
  std::string host;   // for the organiser's eyes only
  std::string boot;   // the kernel's boot id
  std::string pidns;  // the PID namespace, as /proc names it
  std::int64_t pid = 0;
  std::string pstart;  // the process's start, in ticks since boot

  // Another process's identity names this machine: same boot, same PID
  // namespace. An identity that lacks either never does.
  bool SameMachineAs(const ProcessIdentity& other) const;
  // The very same process: same machine, pid and start.
  bool SameProcessAs(const ProcessIdentity& other) const;
};

// What the guard needs of the station's own machine.
class StationProcess {
 public:
  virtual ~StationProcess() = default;
  virtual ProcessIdentity Self() = 0;
  // Whether the process `pid` started at `pstart` still runs here (a pid
  // reused by a later process is not the one that wrote the guard).
  virtual bool IsAlive(std::int64_t pid, const std::string& pstart) = 0;
};

// This machine's own answers, from /proc.
StationProcess& LinuxStationProcess();

}  // namespace kvizor
