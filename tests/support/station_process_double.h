#pragma once
// A station machine with a chosen host name and pid, and chosen processes
// alive on it. Puts itself in force while it lives.
#include <set>
#include <string>

#include "storage/session_guard.h"

namespace kvizor::testing {

class FakeStationProcess final : public StationProcess {
 public:
  FakeStationProcess() { SetCurrentStationProcess(this); }
  ~FakeStationProcess() override { SetCurrentStationProcess(nullptr); }
  std::string HostName() override { return host; }
  std::int64_t Pid() override { return pid; }
  bool IsAlive(std::int64_t other) override { return other == pid || alive.contains(other); }

  std::string host = "station-a";
  std::int64_t pid = 100;
  std::set<std::int64_t> alive;
};

}  // namespace kvizor::testing
