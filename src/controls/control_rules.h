#pragma once
// Pure rules shared by the self-drawn controls: accelerators, the click guard,
// the picture button's placement and the checkerboard of the jump button.
#include <span>
#include <string>

namespace kvizor {

// The accelerator of a caption (CP1251): the character after the first "&",
// else the first character. Returns false when there is none (an empty
// caption, or "&" as the last character).
bool AcceleratorOf(const std::string& caption, char& accelerator);
// Whether a typed character (a CP1251 byte) presses a control with this
// caption; letters compare without regard to case, Cyrillic included.
bool MatchesAccelerator(char typed, const std::string& caption);
// The same for controls whose caption only has an accelerator after "&".
bool MatchesMarkedAccelerator(char typed, const std::string& caption);
// The upper-case form of a CP1251 letter; other bytes stay as they are.
unsigned char UpperCp1251(unsigned char byte);

// One step of the walk from a control outwards through its containers.
struct GuardLink {
  bool visible = true;
  bool enabled = true;
  bool is_form = false;  // a top-level window that is not the control itself
};
// A control clicks only when it and every container are visible and enabled
// and the outermost container is a form. links[0] is the control itself.
bool IsClickableChain(std::span<const GuardLink> links);

// Placement of a picture button's content inside its rectangle.
struct PicPlacementInput {
  int left = 0, top = 0, right = 0, bottom = 0;  // the rectangle inside the edge
  int pic_width = 0, pic_height = 0;             // 0 without a picture
  int text_width = 0;                            // 0 without a caption
  int shift = 0, align = 0, order = 0, space = 0;
};
struct PicPlacement {
  int pic_x = 0, pic_y = 0;  // where the picture is copied
  int text_left = 0, text_right = 0;
};
PicPlacement PlacePicContent(const PicPlacementInput& in);

// The jump button's checkerboard: whether the pixel at (x, y), counted from
// the control's top-left corner, takes the highlight colour (else the face).
inline bool CheckerIsHighlight(int x, int y, int state) {
  return ((x + y + state) & 1) != 0;
}

// Whether a point lies inside a client area of the given size.
inline bool InsideClient(int x, int y, int width, int height) {
  return x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace kvizor
