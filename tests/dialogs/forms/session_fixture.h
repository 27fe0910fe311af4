#pragma once
// A running session for the form logic: a TMaster whose protocol file goes
// to a scratch folder, with scripted boxes and a hand-driven clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/cp1251.h"
#include "shell/master.h"
#include "support/scratch_dir.h"
#include "support/test_doubles.h"
#include "support/test_station_share.h"

namespace kvizor::testing {

class SessionFixture : public ::testing::Test {
 protected:
  SessionFixture() {
    master.ProtFile = folder_.Path("001-017.p");
    master.Host = 1;
    master.User = 17;
    master.Stage = 11;
  }

  bool ProtocolWritten() const { return std::filesystem::exists(master.ProtFile); }
  // A stored value as UTF-8, or "<none>" when the key is absent.
  std::string Stored(const std::string& section, const std::string& key) {
    const std::string none = "\x01";
    const std::string value = master.Manual.ReadString(section, key, none);
    return value == none ? "<none>" : Utf8FromCp1251(value);
  }
  // Puts the protocol file where it cannot be written; the station keeps no
  // shadow copy here that could take the record instead.
  void BreakProtocolPath() { master.ProtFile = folder_.Path("missing/001-017.p"); }

  ScratchDir folder_;
  FakeClock clock;
  ScriptedBoxes boxes;
  TestStationShare station;
  TMaster master{station.share};
};

}  // namespace kvizor::testing
