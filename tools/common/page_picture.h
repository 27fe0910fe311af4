#pragma once
// A picture of a bank as the station draws it: unpacked, decoded by the
// station's own decoder with its limits, the bottom-left colour transparent;
// as a PNG data: URI for a page.
#include <string>

namespace kvizor::tool {

struct PagePicture {
  std::string uri;  // data:image/png;base64,…; empty when not shown
  int width = 0, height = 0;
  std::string problem;  // why the station would not show it, or empty
};

// `packed` is the picture as the bank stores it (a zlib block).
PagePicture DrawAsStation(const std::string& packed);

}  // namespace kvizor::tool
