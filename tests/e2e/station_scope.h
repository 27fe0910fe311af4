#pragma once
// One test's station: a fresh current directory (protocol files land there),
// scripted boxes, a counting beeper and a hand-driven clock.
#include <QObject>
#include <filesystem>
#include <memory>
#include <string>

#include "support/scratch_dir.h"
#include "support/test_doubles.h"

namespace kvizor::e2e {

class StationScope {
 public:
  StationScope();
  ~StationScope();
  StationScope(const StationScope&) = delete;
  StationScope& operator=(const StationScope&) = delete;

  // The protocol file of a station and participant in the current directory.
  std::filesystem::path ProtocolPath(int host, int user) const;
  // One whole session through the real windows; returns when RunSession does.
  void RunSession();

  testing::ScratchDir scratch;
  const std::filesystem::path dir = scratch.Root();
  testing::ScriptedBoxes boxes;
  testing::CountingBeeper beeper;
  testing::FakeClock clock;

 private:
  std::filesystem::path previous_dir_;
};

// main() of a station test program: the application object, the box
// title and the session hooks the station program installs.
int RunStationTests(QObject& tests, int argc, char** argv);

}  // namespace kvizor::e2e
