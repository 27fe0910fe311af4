/*
 * Builds one StationShare on the first call and hands every later caller the same object.
 */
#include "storage/station_share.h"

#include "platform/clock.h"
#include "storage/shadow_copy.h"

namespace kvizor {

StationShare& TheStationShare() {
  static StationShare share(LinuxStationProcess(), ShadowRoot(), SystemClock());
  return share;
}

}  // namespace kvizor
