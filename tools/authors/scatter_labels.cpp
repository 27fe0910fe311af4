/*
 * Places labels greedily in input order: each one takes the first free candidate box beside its
 * dot, right before left, moving away row by row. All dots are marked as taken before the first
 * label, and each placed label joins them, so earlier labels have priority over later ones.
 */
#include "authors/scatter_labels.h"

#include <algorithm>

namespace kvizor::tool {
namespace {

constexpr double kGap = 5;     // between a dot and its label
// Odd steps go down and even ones up, so 40 steps reach 20 label heights each way.
constexpr int kMaxSteps = 40;  // label heights tried above and below the dot

LabelBox Candidate(const DotLabel& label, double width, int step, bool left) {
  const double box_width = kLabelDigitWidth * static_cast<double>(label.text.size());
  // Steps go 0, +1, -1, +2, -2 … label heights away from the dot's row.
  const int shift = (step + 1) / 2 * (step % 2 ? 1 : -1);
  LabelBox box{left ? label.dot_x - kGap - box_width : label.dot_x + kGap,
               label.dot_y - kLabelHeight - 1 + shift * kLabelHeight, box_width, kLabelHeight};
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a label
  // wider than the plot starts at 0.
  box.x = std::clamp(box.x, 0.0, std::max(0.0, width - box_width));
  return box;
}

bool Inside(const LabelBox& box, double height) {
  return box.y >= 0 && box.y + box.height <= height;
}

}  // namespace

bool LabelBox::Overlaps(const LabelBox& other) const {
  // Strict comparisons: boxes that only share an edge do not overlap, so labels exactly one height
  // apart fit.
  return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
         other.y < y + height;
}

std::vector<LabelBox> PlaceLabels(const std::vector<DotLabel>& labels, double width,
                                  double height) {
  // The dots are in the way too: a number over another task's dot misleads.
  std::vector<LabelBox> taken;
  for (const DotLabel& label : labels)
    taken.push_back(
        {label.dot_x - kDotRadius, label.dot_y - kDotRadius, 2 * kDotRadius, 2 * kDotRadius});
  std::vector<LabelBox> placed;
  placed.reserve(labels.size());
  for (const DotLabel& label : labels) {
    const LabelBox first = Candidate(label, width, 0, false);
    // Stays the answer when no candidate is free, even if it overlaps something or leaves the
    // plot.
    LabelBox chosen = first;
    bool found = false;
    for (int step = 0; step <= kMaxSteps && !found; ++step) {
      for (const bool left : {false, true}) {
        const LabelBox box = Candidate(label, width, step, left);
        if (!Inside(box, height)) continue;
        const bool free = std::none_of(taken.begin(), taken.end(),
                                       [&](const LabelBox& other) { return box.Overlaps(other); });
        if (free) {
          chosen = box;
          found = true;
          break;
        }
      }
    }
    placed.push_back(chosen);
    taken.push_back(chosen);
  }
  return placed;
}

}  // namespace kvizor::tool
