#pragma once
// Places the task numbers of a scatter plot so that no two overlap, however
// close their dots lie.
#include <string>
#include <vector>

namespace kvizor::tool {

struct LabelBox {
  double x = 0, y = 0;  // top-left corner
  double width = 0, height = 0;

  bool Overlaps(const LabelBox& other) const;
};

// A label to place: its text and the dot it belongs to.
struct DotLabel {
  std::string text;
  double dot_x = 0, dot_y = 0;
};

// Label boxes in the plot area from (0, 0) to (width, height), one per
// label, in the same order. A label goes beside its dot where neither another
// label nor a dot is in the way, else stepwise above or below it; only when
// the whole column is taken does it overlap one.
std::vector<LabelBox> PlaceLabels(const std::vector<DotLabel>& labels, double width, double height);

// The size of a label's box at the scatter's 11-pixel font.
inline constexpr double kLabelDigitWidth = 7, kLabelHeight = 11;
// The radius of a dot as drawn.
inline constexpr double kDotRadius = 4;

}  // namespace kvizor::tool
