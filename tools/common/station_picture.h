#pragma once
// A picture judged by the station's own decoder and limits, so that the tools
// refuse what the test window would fail to show.
#include <string>

namespace kvizor::tool {

// What the station makes of a picture: its size when it shows it, else why
// not ("" when it does).
struct StationView {
  int width = 0;
  int height = 0;
  std::string problem;
};

// A complete bitmap file, as a variant's picture unpacks to.
StationView ViewBitmapAsStation(const std::string& bitmap);
// A picture as the bank stores it: a zlib block holding a bitmap file.
StationView ViewPackedAsStation(const std::string& packed);

}  // namespace kvizor::tool
