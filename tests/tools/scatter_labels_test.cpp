// The task numbers of the report's scatter: never on top of one another, and
// inside the plot.
#include "authors/scatter_labels.h"

#include <gtest/gtest.h>

namespace kvizor::tool {
namespace {

// Apart from each other and from every dot, and inside the plot.
void ExpectApartAndInside(const std::vector<DotLabel>& dots, const std::vector<LabelBox>& boxes,
                          double width, double height) {
  // Box i belongs to dots[i], but it is checked against the whole list of dots, its own included,
  // so a label may not cover the dot it names either.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (const DotLabel& dot : dots) {
      // The dot is tested as the square around its disc. The corners of that square reach past the
      // circle, so the check is a little stricter than the drawn shape.
      const LabelBox disc{dot.dot_x - kDotRadius, dot.dot_y - kDotRadius, 2 * kDotRadius,
                          2 * kDotRadius};
      EXPECT_FALSE(boxes[i].Overlaps(disc)) << i << " over the dot of " << dot.text;
    }
    EXPECT_GE(boxes[i].x, 0) << i;
    EXPECT_GE(boxes[i].y, 0) << i;
    EXPECT_LE(boxes[i].x + boxes[i].width, width) << i;
    EXPECT_LE(boxes[i].y + boxes[i].height, height) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << i << " " << j;
  }
}

TEST(ScatterLabels, CloseDotsGetLabelsApart) {
  struct Case {
    const char* what;
    std::vector<DotLabel> dots;
  };
  std::vector<DotLabel> same_point, near_right_edge, a_row;
  // The near_right_edge dots stand half a pixel apart, from y 20.5 to 32.5, with 20 pixels left to
  // their right in a plot 350 wide. a_row runs from x 33 to 105.
  for (int task = 1; task <= 25; ++task) {
    same_point.push_back({std::to_string(task), 180, 90});
    near_right_edge.push_back({std::to_string(task), 330, 20 + task * 0.5});
    a_row.push_back({std::to_string(task), 30 + task * 3.0, 100});
  }
  const Case cases[] = {{"25 tasks at one point", same_point},
                        {"25 tasks by the right edge", near_right_edge},
                        {"25 tasks a pixel or three apart", a_row}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LabelBox> boxes = PlaceLabels(c.dots, 350, 200);
    // The helper loops over the boxes, so an empty or short result would pass it unnoticed; the
    // sizes are compared first.
    ASSERT_EQ(boxes.size(), c.dots.size());
    ExpectApartAndInside(c.dots, boxes, 350, 200);
  }
}

TEST(ScatterLabels, ALoneDotKeepsItsLabelBesideIt) {
  const std::vector<LabelBox> boxes = PlaceLabels({{"12", 100, 50}}, 350, 200);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_GT(boxes[0].x, 100);
  EXPECT_LT(boxes[0].x, 110);
  EXPECT_LT(boxes[0].y, 50);
  EXPECT_GT(boxes[0].y + boxes[0].height, 40);
  EXPECT_EQ(boxes[0].width, 2 * kLabelDigitWidth);
}

}  // namespace
}  // namespace kvizor::tool
