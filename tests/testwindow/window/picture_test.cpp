#include "testwindow/picture.h"

#include <gtest/gtest.h>

#include "bitmap_builder.h"

namespace kvizor {
namespace {

using testing::BitmapShape;
using testing::BuildBitmap;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

std::vector<std::uint32_t> Opaque(std::vector<std::uint32_t> rgb) {
  for (auto& p : rgb) p |= 0xFF000000u;
  return rgb;
}

struct DecodeCase {
  const char* name;
  BitmapShape shape;
  std::vector<std::uint32_t> expected;  // 0xRRGGBB, top row first
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ColoursComeOutTopRowFirst) {
  const DecodeCase& c = GetParam();
  RgbaImage image;
  ASSERT_TRUE(DecodeBitmap(BuildBitmap(c.shape), image));
  EXPECT_EQ(image.width, c.shape.width);
  EXPECT_EQ(image.height, c.shape.height);
  EXPECT_EQ(image.pixels, Opaque(c.expected));
}

// Odd widths make every row padded to four bytes.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeTest,
    ::testing::Values(
        DecodeCase{"Rgb24BottomUp",
                   {3, 2, 24, false, false, {}, {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
                   {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
        DecodeCase{"Rgb24TopDown",
                   {3, 2, 24, true, false, {}, {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
                   {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
        DecodeCase{"Rgb32", {2, 1, 32, false, false, {}, {kBlue, kGreen}}, {kBlue, kGreen}},
        DecodeCase{"Palette8",
                   {3, 2, 8, false, false, {kRed, kGreen, kBlue}, {2, 1, 0, 0, 0, 2}},
                   {kBlue, kGreen, kRed, kRed, kRed, kBlue}},
        DecodeCase{"Palette4Nibbles",
                   {3, 1, 4, false, false, {0, 0, 0, 0, 0, kGreen, kRed}, {6, 5, 6}},
                   {kRed, kGreen, kRed}},
        DecodeCase{"Palette1Bits",
                   {9, 1, 1, false, false, {kWhite, kBlue}, {1, 0, 0, 0, 0, 0, 0, 1, 1}},
                   {kBlue, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlue, kBlue}},
        DecodeCase{"CoreHeaderPalette",
                   {2, 2, 8, false, true, std::vector<std::uint32_t>(256, kGreen), {0, 0, 0, 0}},
                   {kGreen, kGreen, kGreen, kGreen}},
        DecodeCase{"IndexPastShortPaletteIsBlack",
                   {2, 1, 8, false, false, {kWhite}, {0, 7}},
                   {kWhite, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DecodeBitmapRefuses, DamagedOrForeignFiles) {
  const std::string good = BuildBitmap({2, 2, 24, false, false, {}, {1, 2, 3, 4}});
  std::string wrong_magic = good;
  wrong_magic[0] = 'X';
  std::string compressed = good;
  compressed[30] = 1;  // RLE8
  std::string sixteen_bits = good;
  sixteen_bits[28] = 16;
  std::string zero_width = good;
  zero_width[18] = 0;
  std::string huge = good;
  huge[21] = 0x7F;  // width far beyond any picture
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"header only", good.substr(0, 30)},
      {"pixels cut short", good.substr(0, good.size() - 1)},
      {"wrong magic", wrong_magic},
      {"compressed", compressed},
      {"16 bits", sixteen_bits},
      {"zero width", zero_width},
      {"huge width", huge},
  };
  for (const auto& [name, file] : cases) {
    RgbaImage image;
    image.width = 1;
    image.pixels = {1};
    EXPECT_FALSE(DecodeBitmap(file, image)) << name;
    EXPECT_TRUE(image.Empty()) << name;
  }
}

TEST(Transparency, TheBottomLeftColourVanishesEverywhere) {
  // The same red as the bottom-left pixel at the top right, through the palette.
  RgbaImage image;
  ASSERT_TRUE(DecodeBitmap(BuildBitmap({2, 2, 8, false, false, {kWhite, kRed, kRed}, {0, 2, 1, 0}}),
                           image));
  MakeBottomLeftTransparent(image);
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFFFFFFFF, kRed, kRed, 0xFFFFFFFF}));
}

TEST(Transparency, EmptyImageStaysEmpty) {
  RgbaImage image;
  MakeBottomLeftTransparent(image);
  EXPECT_TRUE(image.Empty());
}

}  // namespace
}  // namespace kvizor
