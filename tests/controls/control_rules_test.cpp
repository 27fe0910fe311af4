/*
 * Tests the controls' rules as plain functions, without creating a widget: accelerator matching
 * and case folding in CP1251, the click guard, picture and caption placement, the checkerboard
 * phase and the client-area test. The larger rules run as parameterized tables, where each row
 * holds an input and its expected result, so a new case is a new row. Captions are written in
 * UTF-8 and converted before each call, because the matching works on single CP1251 bytes.
 */
#include "controls/control_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp1251.h"

namespace kvizor {
namespace {

struct AccelCase {
  const char* typed;    // UTF-8, one character
  const char* caption;  // UTF-8
  bool matches;
};

class AcceleratorTest : public ::testing::TestWithParam<AccelCase> {};

TEST_P(AcceleratorTest, MatchesLikeTheKeyboard) {
  const AccelCase& c = GetParam();
  const std::string typed = Cp1251FromUtf8(c.typed);
  // A Cyrillic letter takes two bytes in UTF-8 but must become a single CP1251 byte, since only
  // typed[0] is passed on.
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(MatchesAccelerator(typed[0], Cp1251FromUtf8(c.caption)), c.matches)
      << c.typed << " vs " << c.caption;
}

INSTANTIATE_TEST_SUITE_P(
    Captions, AcceleratorTest,
    ::testing::Values(
        // Without "&" the first letter presses it, in either case.
        AccelCase{"В", "Выход", true}, AccelCase{"в", "Выход", true}, AccelCase{"Д", "Далее", true},
        AccelCase{"д", "Да", true}, AccelCase{"н", "Нет", true}, AccelCase{"о", "Отмена", true},
        AccelCase{"О", "Отчёт", true}, AccelCase{"ы", "Выход", false},
        AccelCase{"D", "Далее", false},
        // The letter after the first "&".
        AccelCase{"O", "&Ok", true}, AccelCase{"o", "&Ok", true}, AccelCase{"k", "&Ok", false},
        AccelCase{"х", "Вы&ход", true}, AccelCase{"В", "Вы&ход", false},
        AccelCase{"&", "A&&B", true}, AccelCase{"B", "A&&B", false}, AccelCase{"b", "a&b&c", true},
        // "&" at the end, or nothing at all: no accelerator.
        AccelCase{"O", "Ok&", false}, AccelCase{"&", "Ok&", false}, AccelCase{"a", "", false},
        // Letters outside the Russian alphabet of CP1251 fold too.
        AccelCase{"ё", "Ёлка", true}, AccelCase{"Ї", "їжак", true}, AccelCase{"і", "Ігла", true},
        AccelCase{"1", "1 Ответ", true}));

// Unlike MatchesAccelerator, this variant has no fallback to the first letter: "2" without a mark
// does not answer to 2, and a trailing "&" marks nothing.
TEST(AcceleratorTest, MarkedOnlyNeedsAnAmpersand) {
  EXPECT_TRUE(MatchesMarkedAccelerator('2', "&2"));
  EXPECT_TRUE(MatchesMarkedAccelerator('\xE0', "&\xC0"));  // а vs А
  EXPECT_FALSE(MatchesMarkedAccelerator('2', "2"));
  EXPECT_FALSE(MatchesMarkedAccelerator('2', "2&"));
}

TEST(UpperCp1251Test, FoldsEveryCyrillicPairAndLeavesOthers) {
  // The bytes 0xE0..0xFF are the small letters а..я, and their capitals lie exactly 0x20 lower, at
  // 0xC0..0xDF.
  for (int lower = 0xE0; lower <= 0xFF; ++lower) {
    EXPECT_EQ(UpperCp1251(static_cast<unsigned char>(lower)), lower - 0x20);
  }
  // The code points of each folded pair must be a real upper/lower pair.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const unsigned char up = UpperCp1251(static_cast<unsigned char>(b));
    if (up == b) continue;
    const char32_t lower = UnicodeOfCp1251(static_cast<unsigned char>(b));
    const char32_t upper = UnicodeOfCp1251(up);
    // The allowed distances are 0x20 for а..я, 0x50 for letters such as ё (U+0451 and U+0401), and
    // 1 for neighbouring pairs such as ґ and Ґ. The subtraction is unsigned, so a pair folded the
    // wrong way round wraps to a huge value and fails too.
    EXPECT_TRUE(lower - upper == 0x20 || lower - upper == 0x50 || lower - upper == 1)
        << std::hex << b;
  }
  // A digit, punctuation, the numero sign at 0xB9 and the unassigned byte 0x98 have no capital and
  // must come back unchanged.
  for (unsigned char same : {'1', '&', ' ', '\xB9', '\x98'}) EXPECT_EQ(UpperCp1251(same), same);
}

// The links run from the button outwards, with the form expected last.
struct GuardCase {
  const char* name;
  std::vector<GuardLink> links;
  bool clickable;
};

class ClickGuardTest : public ::testing::TestWithParam<GuardCase> {};

// A click counts only if every link up to the form is shown and enabled and the chain does reach a
// form, so an empty chain is not clickable.
TEST_P(ClickGuardTest, WalksOutToTheForm) {
  EXPECT_EQ(IsClickableChain(GetParam().links), GetParam().clickable) << GetParam().name;
}

// The flags stand for shown, enabled and being the form, in that order.
const GuardLink kShown{true, true, false};
const GuardLink kForm{true, true, true};

INSTANTIATE_TEST_SUITE_P(
    Chains, ClickGuardTest,
    ::testing::Values(GuardCase{"button on form", {kShown, kForm}, true},
                      GuardCase{"button in panel on form", {kShown, kShown, kForm}, true},
                      GuardCase{"hidden button", {{false, true, false}, kForm}, false},
                      GuardCase{"disabled button", {{true, false, false}, kForm}, false},
                      GuardCase{"hidden panel", {kShown, {false, true, false}, kForm}, false},
                      GuardCase{"disabled panel", {kShown, {true, false, false}, kForm}, false},
                      GuardCase{"hidden form", {kShown, {false, true, true}}, false},
                      GuardCase{"panel not in a form", {kShown, kShown}, false},
                      GuardCase{"button alone", {kShown}, false}, GuardCase{"nothing", {}, false}),
    [](const auto& test) {
      // GoogleTest accepts only letters, digits and underscores in a parameterized test name, so
      // the spaces are replaced.
      std::string name = test.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

struct PlacementCase {
  const char* name;
  PicPlacementInput in;
  PicPlacement out;
};

class PicPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PicPlacementTest, PlacesContent) {
  const PlacementCase& c = GetParam();
  const PicPlacement got = PlacePicContent(c.in);
  // The picture position is checked even without a picture, where it is expected to coincide with
  // text_left. Without a caption, text_left and text_right are both expected at the picture's
  // right edge.
  EXPECT_EQ(got.pic_x, c.out.pic_x) << c.name;
  EXPECT_EQ(got.pic_y, c.out.pic_y) << c.name;
  EXPECT_EQ(got.text_left, c.out.text_left) << c.name;
  EXPECT_EQ(got.text_right, c.out.text_right) << c.name;
}

// The rectangle inside the edge of a 40x20 button at (0,0) is 2..38 x 2..18.
PicPlacementInput Box(int pic_w, int pic_h, int text_w, int shift, int align, int order,
                      int space) {
  return {2, 2, 38, 18, pic_w, pic_h, text_w, shift, align, order, space};
}

// For "picture first" the content starts at 2 + 1 = 3, the caption at 3 + 8 + 4 = 15 and ends at
// 25, and the picture's top is 2 + (16 - 8) / 2 = 6. Centring ignores the shift, while right
// alignment subtracts it: 2 + 36 - 20 - 3 = 15. In "odd negative" the free space is 36 - 39 = -3,
// whose half truncates to -1 and gives 1; rounding down would give 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PicPlacementTest,
    ::testing::Values(
        // Page button: picture alone, centred.
        PlacementCase{"picture centred", Box(12, 11, 0, 0, 1, 0, 0), {14, 4, 26, 26}},
        // Caption alone, placed by Align and Shift; Space ignored without picture.
        PlacementCase{"caption left", Box(0, 0, 20, 3, 0, 0, 5), {5, 10, 5, 25}},
        PlacementCase{"caption centred", Box(0, 0, 20, 3, 1, 0, 5), {10, 10, 10, 30}},
        PlacementCase{"caption right", Box(0, 0, 20, 3, 2, 0, 5), {15, 10, 15, 35}},
        // Picture then caption, Space between.
        PlacementCase{"picture first", Box(8, 8, 10, 1, 0, 0, 4), {3, 6, 15, 25}},
        PlacementCase{"caption first", Box(8, 8, 10, 1, 0, 1, 4), {17, 6, 3, 13}},
        // Content wider than the button: Align 1 and 2 start left of the margin.
        PlacementCase{"too wide centred", Box(0, 0, 41, 0, 1, 0, 0), {0, 10, 0, 41}},
        PlacementCase{"too wide right", Box(0, 0, 41, 0, 2, 0, 0), {-3, 10, -3, 38}},
        PlacementCase{"too wide left", Box(0, 0, 41, 2, 0, 0, 0), {4, 10, 4, 45}},
        // Odd free space rounds toward zero, also when negative.
        PlacementCase{"odd negative", Box(0, 0, 39, 0, 1, 0, 0), {1, 10, 1, 40}},
        PlacementCase{"tall picture", Box(8, 20, 0, 0, 0, 0, 0), {2, 0, 10, 10}}),
    [](const auto& test) {
      std::string name = test.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST(CheckerboardTest, PhaseFlipsWithStateAndNeighbours) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_NE(CheckerIsHighlight(x, y, 0), CheckerIsHighlight(x + 1, y, 0));
      EXPECT_NE(CheckerIsHighlight(x, y, 0), CheckerIsHighlight(x, y + 1, 0));
      EXPECT_NE(CheckerIsHighlight(x, y, 0), CheckerIsHighlight(x, y, 1));
    }
  }
  // The comparisons above would also hold for the inverted pattern, so these two values pin down
  // which phase is which.
  EXPECT_FALSE(CheckerIsHighlight(0, 0, 0));
  EXPECT_TRUE(CheckerIsHighlight(0, 0, 1));
}

// The left and top edges belong to the area, the right and bottom ones do not: with a width of 10,
// x = 9 is inside and x = 10 is outside.
TEST(InsideClientTest, HalfOpenBounds) {
  EXPECT_TRUE(InsideClient(0, 0, 10, 5));
  EXPECT_TRUE(InsideClient(9, 4, 10, 5));
  EXPECT_FALSE(InsideClient(10, 4, 10, 5));
  EXPECT_FALSE(InsideClient(9, 5, 10, 5));
  EXPECT_FALSE(InsideClient(-1, 0, 10, 5));
}

}  // namespace
}  // namespace kvizor
