#pragma once
// A station machine with a chosen identity, and chosen processes alive on
// it. Two doubles with one host name but different boots or PID namespaces
// stand for two cloned stations.
#include <set>
#include <string>

#include "storage/station_process.h"

namespace kvizor::testing {

class FakeStationProcess final : public StationProcess {
 public:
  ProcessIdentity Self() override { return self; }
  bool IsAlive(std::int64_t pid, const std::string&) override {
    return pid == self.pid || alive.contains(pid);
  }

  ProcessIdentity self{"station-a", "boot-a", "pid:[1]", 100, "555"};
  std::set<std::int64_t> alive;
};

}  // namespace kvizor::testing
