#pragma once
// A session ready for the test window: a bank filled in memory whose variant
// pictures lie in a temporary bank file, and a protocol path beside it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/master.h"
#include "support/scratch_dir.h"
#include "support/test_station_share.h"

namespace kvizor::testing {

struct TestBankShape {
  int counter = 3;
  int jump = 1;
  int maxi_time = 0;  // minutes
  int extra_ms = 0;   // the participant's extra time, as the login records it
  int mini_task = 0;
  // (SortID, TypeID) of task k's variant, cycling when shorter than counter.
  std::vector<std::pair<int, int>> modes = {{0, 0}, {1, 0}, {2, 0}};
  int picture_side = 3;  // pictures are side x 2 pixels
};

// The colour of task k's picture; its bottom-left pixel is white.
std::uint32_t TaskColour(int task);
// A compressed bitmap file of `width` x `height` in `colour` with a white
// bottom-left pixel.
std::string CompressedPicture(int width, int height, std::uint32_t colour);

class TestSession {
 public:
  explicit TestSession(const TestBankShape& shape = {});
  ~TestSession();
  TestSession(const TestSession&) = delete;
  TestSession& operator=(const TestSession&) = delete;

  // Makes the record impossible to write anywhere: the station keeps no
  // shadow copies here, and the folder is not there.
  void BreakProtocolPath() { master.ProtFile = dir + "/missing/001-002.p"; }
  // Writes a new bank file with these compressed pictures, one per task.
  void ReplacePictures(const std::vector<std::string>& pictures);
  // Makes the bank file vanish.
  void RemoveBankFile();

  TestStationShare station;
  TMaster master{station.share};
  ScratchDir scratch;
  const std::string dir = scratch.Root().string();
};

}  // namespace kvizor::testing
