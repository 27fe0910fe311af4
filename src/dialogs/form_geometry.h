#pragma once
// Places of controls within their enclosing area, in pixels.

namespace kvizor {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

}  // namespace kvizor
