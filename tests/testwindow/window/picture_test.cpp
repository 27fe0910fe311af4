/*
 * Feeds bitmap files built in memory to DecodeBitmap and compares the pixels it returns with
 * colours written out by hand. Formats that must decode are rows of one parameterised table; files
 * that must be refused are made by damaging a good file or by building a shape the decoder
 * rejects. The transparency tests run MakeBottomLeftTransparent on a decoded image, since it works
 * on top-row-first pixels and not on the file. The tests share no state, so each builds its own
 * input and image.
 */
#include "testwindow/picture.h"

#include <gtest/gtest.h>

#include "bitmap_builder.h"

namespace kvizor {
namespace {

using testing::BitmapShape;
using testing::BuildBitmap;

// Colours carry no alpha byte, so they serve as input for the builder and, once Opaque has run, as
// expected pixels. Used bare in an expectation they mean a fully transparent pixel.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Run-length streams are full of zero bytes, which would end a string built from a plain literal;
// pushing one byte per value keeps them and the exact length. Values above 127, such as the run
// count 200, keep their low eight bits.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Sets alpha to 0xFF, so 0x123456 becomes 0xFF123456. Whole pixels are compared, so 32-bit files
// whose fourth byte is zero must come out opaque too.
std::vector<std::uint32_t> Opaque(std::vector<std::uint32_t> rgb) {
  for (auto& p : rgb) p |= 0xFF000000u;
  return rgb;
}

struct DecodeCase {
  // Becomes the last part of the generated test's name, so GoogleTest needs it unique in the table
  // and free of spaces and punctuation.
  const char* name;
  // `rows` lists the top row first whichever order the file stores, and holds palette indices for
  // 1, 4 and 8 bits and raw pixel values above that. Run-length cases fill `pixel_data` instead.
  // Designated initializers must follow the order in which BitmapShape declares its fields.
  BitmapShape shape;
  std::vector<std::uint32_t> expected;  // 0xRRGGBB, top row first
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The table also fixes how narrow channels widen. In Bitfields565 the word 0x8410 holds 16 of 31,
// 32 of 63 and 16 of 31, which must come out as 0x84, 0x82 and 0x84; a bare shift would give 0x80
// for each. In Rle8DeltaSkipsToEntryZero the bytes 0, 2, 2, 1 move from the bottom left two
// columns right and one row up, so the single blue pixel lands third in the top row and the
// skipped ones take palette entry 0.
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
                   {.width = 3,
                    .height = 2,
                    .bits = 24,
                    .rows = {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
                   {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
        DecodeCase{"Rgb24TopDown",
                   {.width = 3,
                    .height = 2,
                    .bits = 24,
                    .top_down = true,
                    .rows = {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
                   {kRed, kGreen, kBlue, kWhite, 0, 0x123456}},
        DecodeCase{"Rgb32",
                   {.width = 2, .height = 1, .bits = 32, .rows = {kBlue, kGreen}},
                   {kBlue, kGreen}},
        DecodeCase{"Palette8",
                   {.width = 3,
                    .height = 2,
                    .bits = 8,
                    .palette = {kRed, kGreen, kBlue},
                    .rows = {2, 1, 0, 0, 0, 2}},
                   {kBlue, kGreen, kRed, kRed, kRed, kBlue}},
        DecodeCase{"Palette4Nibbles",
                   {.width = 3,
                    .height = 1,
                    .bits = 4,
                    .palette = {0, 0, 0, 0, 0, kGreen, kRed},
                    .rows = {6, 5, 6}},
                   {kRed, kGreen, kRed}},
        DecodeCase{"Palette1Bits",
                   {.width = 9,
                    .height = 1,
                    .bits = 1,
                    .palette = {kWhite, kBlue},
                    .rows = {1, 0, 0, 0, 0, 0, 0, 1, 1}},
                   {kBlue, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlue, kBlue}},
        DecodeCase{"CoreHeaderPalette",
                   {.width = 2,
                    .height = 2,
                    .bits = 8,
                    .core_header = true,
                    .palette = std::vector<std::uint32_t>(256, kGreen),
                    .rows = {0, 0, 0, 0}},
                   {kGreen, kGreen, kGreen, kGreen}},
        DecodeCase{"IndexPastShortPaletteIsBlack",
                   {.width = 2, .height = 1, .bits = 8, .palette = {kWhite}, .rows = {0, 7}},
                   {kWhite, 0}},
        DecodeCase{"Rgb16Is555",
                   {.width = 3, .height = 1, .bits = 16, .rows = {0x7C00, 0x03E0, 0x7FFF}},
                   {kRed, kGreen, kWhite}},
        DecodeCase{"Bitfields565",
                   {.width = 2,
                    .height = 2,
                    .bits = 16,
                    .rows = {0xF800, 0x07E0, 0x001F, 0x8410},
                    .compression = 3,
                    .masks = {0xF800, 0x07E0, 0x001F}},
                   {kRed, kGreen, kBlue, 0x848284}},
        DecodeCase{"Bitfields32AnyOrder",
                   {.width = 2,
                    .height = 1,
                    .bits = 32,
                    .rows = {0x000000FF, 0x00FF0000},
                    .compression = 3,
                    .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}},
                   {kRed, kBlue}},
        DecodeCase{"V4HeaderHoldsTheMasks",
                   {.width = 1,
                    .height = 2,
                    .bits = 16,
                    .rows = {0x07E0, 0xF800},
                    .info_size = 108,
                    .compression = 3,
                    .masks = {0xF800, 0x07E0, 0x001F}},
                   {kGreen, kRed}},
        DecodeCase{"V5HeaderTopDown",
                   {.width = 2,
                    .height = 2,
                    .bits = 24,
                    .top_down = true,
                    .rows = {kRed, kGreen, kBlue, kWhite},
                    .info_size = 124},
                   {kRed, kGreen, kBlue, kWhite}},
        // Bottom row: a run of three 1s, one 2. Top row: an absolute run
        // 0, 2, 1 (padded to a word); its last pixel is never written.
        DecodeCase{"Rle8RunsAndAbsolute",
                   {.width = 4,
                    .height = 2,
                    .bits = 8,
                    .palette = {kRed, kGreen, kBlue},
                    .compression = 1,
                    .pixel_data = Bytes({3, 1, 1, 2, 0, 0, 0, 3, 0, 2, 1, 0, 0, 1})},
                   {kRed, kBlue, kGreen, kRed, kGreen, kGreen, kGreen, kBlue}},
        DecodeCase{"Rle8DeltaSkipsToEntryZero",
                   {.width = 4,
                    .height = 2,
                    .bits = 8,
                    .palette = {kRed, kGreen, kBlue},
                    .compression = 1,
                    .pixel_data = Bytes({0, 2, 2, 1, 1, 2, 0, 1})},
                   {kRed, kRed, kBlue, kRed, kRed, kRed, kRed, kRed}},
        DecodeCase{"Rle4NibblesAlternate",
                   {.width = 4,
                    .height = 2,
                    .bits = 4,
                    .palette = {kRed, kGreen, kBlue},
                    .compression = 2,
                    .pixel_data = Bytes({4, 0x12, 0, 0, 0, 3, 0x01, 0x20, 0, 1})},
                   {kRed, kGreen, kBlue, kRed, kGreen, kBlue, kGreen, kBlue}},
        DecodeCase{"Rle8RunsClippedAtTheRightEdge",
                   {.width = 2,
                    .height = 1,
                    .bits = 8,
                    .palette = {kRed, kGreen},
                    .compression = 1,
                    .pixel_data = Bytes({200, 1, 0, 1})},
                   {kGreen, kGreen}}),
    [](const auto& test) { return std::string(test.param.name); });

// The offsets patched below count from the start of the file: header size at 14, width at 18,
// compression at 30. The fields are little-endian, so writing the first byte is enough to change a
// small value.
TEST(DecodeBitmapRefuses, DamagedOrForeignFiles) {
  const std::string good = BuildBitmap({.width = 2, .height = 2, .bits = 24, .rows = {1, 2, 3, 4}});
  std::string wrong_magic = good;
  wrong_magic[0] = 'X';
  std::string rle_of_24_bits = good;
  rle_of_24_bits[30] = 1;
  std::string jpeg = good;
  jpeg[30] = 4;
  std::string os2_header = good;
  os2_header[14] = 64;
  // Two runs of two pixels in entry 0, split by an end-of-line (0, 0) and closed by an
  // end-of-bitmap (0, 1).
  const BitmapShape rle{.width = 2,
                        .height = 2,
                        .bits = 8,
                        .palette = {kRed},
                        .compression = 1,
                        .pixel_data = Bytes({2, 0, 0, 0, 2, 0, 0, 1})};
  BitmapShape rle_top_down = rle;
  rle_top_down.top_down = true;
  BitmapShape rle_cut_short = rle;
  // Keeps 2, 0, 0, 0, 2: the second run has its count but no colour index, and no end mark
  // follows.
  rle_cut_short.pixel_data.resize(5);
  // Few bytes that claim more pixels than any picture may have.
  BitmapShape rle_too_many_pixels = rle;
  // That is 67,108,864 pixels from eight bytes of data. The length of run-length data sets no
  // bound on the picture, so the dimensions themselves must be checked.
  rle_too_many_pixels.width = rle_too_many_pixels.height = 8192;
  std::string zero_width = good;
  zero_width[18] = 0;
  std::string huge = good;
  // Byte 21 is the top byte of the width, which becomes 0x7F000002. 0x7F keeps the signed number
  // positive, so the case tests size and not sign.
  huge[21] = 0x7F;  // width far beyond any picture
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"header only", good.substr(0, 30)},
      {"pixels cut short", good.substr(0, good.size() - 1)},
      {"wrong magic", wrong_magic},
      {"run-length with 24 bits", rle_of_24_bits},
      {"jpeg inside", jpeg},
      {"unknown header size", os2_header},
      {"run-length top-down", BuildBitmap(rle_top_down)},
      {"run-length cut short", BuildBitmap(rle_cut_short)},
      {"run-length too many pixels", BuildBitmap(rle_too_many_pixels)},
      {"zero width", zero_width},
      {"huge width", huge},
  };
  for (const auto& [name, file] : cases) {
    RgbaImage image;
    // Starts from a filled image, because a fresh one would pass the Empty check even if a refusal
    // left its output untouched.
    image.width = 1;
    image.pixels = {1};
    EXPECT_FALSE(DecodeBitmap(file, image)) << name;
    EXPECT_TRUE(image.Empty()) << name;
  }
}

TEST(DecodeBitmap, KeepsToTheCallersLowerPixelLimit) {
  const std::string picture =
      BuildBitmap({.width = 4, .height = 2, .bits = 24, .rows = {1, 2, 3, 4, 5, 6, 7, 8}});
  RgbaImage image;
  EXPECT_TRUE(DecodeBitmap(picture, image, 8));
  EXPECT_EQ(image.pixels.size(), 8u);
  // The picture has 4 x 2 = 8 pixels, so a limit of 8 still admits it and 7 does not. The image
  // holds the first call's pixels here, so the check below shows that the refusal cleared them.
  EXPECT_FALSE(DecodeBitmap(picture, image, 7));
  EXPECT_TRUE(image.Empty());
}

TEST(Transparency, TheBottomLeftColourVanishesEverywhere) {
  // The same red as the bottom-left pixel at the top right, through the palette.
  RgbaImage image;
  ASSERT_TRUE(DecodeBitmap(BuildBitmap({.width = 2,
                                        .height = 2,
                                        .bits = 8,
                                        .palette = {kWhite, kRed, kRed},
                                        .rows = {0, 2, 1, 0}}),
                           image));
  MakeBottomLeftTransparent(image);
  // Indices 1 and 2 are different palette entries with the same red, so both must match by colour.
  // Only the alpha is cleared; the red bits stay.
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFFFFFFFF, kRed, kRed, 0xFFFFFFFF}));
}

// The file stores the red row first, yet white must vanish: the key comes from the last row of the
// decoded image, not from the first row stored.
TEST(Transparency, TopDownPicturesKeyOnTheBottomRowShown) {
  RgbaImage image;
  ASSERT_TRUE(DecodeBitmap(
      BuildBitmap({.width = 1, .height = 2, .bits = 24, .top_down = true, .rows = {kRed, kWhite}}),
      image));
  MakeBottomLeftTransparent(image);
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFFFF0000, kWhite}));
}

// With no pixels there is no bottom-left colour to read, so the call must return without indexing.
TEST(Transparency, EmptyImageStaysEmpty) {
  RgbaImage image;
  MakeBottomLeftTransparent(image);
  EXPECT_TRUE(image.Empty());
}

}  // namespace
}  // namespace kvizor
