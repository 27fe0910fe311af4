#pragma once
// What a station keeps of the shared protocol folder for as long as it runs,
// across its sessions: who it is, where its shadow copies go, the worker
// that carries records to the share, and whether the organiser has heard
// that the folder takes no guard.
#include <string>

#include "storage/session_guard.h"
#include "storage/share_writer.h"
#include "storage/station_process.h"

namespace kvizor {

class Clock;

struct StationShare {
  // Shadow copies go under `shadows`; empty keeps none.
  StationShare(StationProcess& station_process, std::string shadows, Clock& clock)
      : process(station_process), shadow_root(std::move(shadows)), writer(clock) {}

  StationProcess& process;
  const std::string shadow_root;
  ShareWriter writer;
  UnguardedNotice unguarded_notice;
};

// The station's own: this machine, the shadow root of its environment, the
// real clock. Made at first use.
StationShare& TheStationShare();

}  // namespace kvizor
