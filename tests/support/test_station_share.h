#pragma once
// A station's share state for tests: a stand-in for this machine and no
// shadow copies, so that every save reaches the folder before it returns.
#include "platform/clock.h"
#include "storage/station_share.h"
#include "support/station_process_double.h"

namespace kvizor::testing {

struct TestStationShare {
  FakeStationProcess process;
  StationShare share{process, "", SystemClock()};
};

}  // namespace kvizor::testing
