// RichText=: an HTML file with its images drawn by bank-build into the
// station's bitmap, and the refusals of what it cannot draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "bitmap_builder.h"
#include "storage/bank.h"
#include "storage/packer.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

constexpr int kViewWidth = 590;  // the station's task area; drawn text fills it
constexpr int kMargin = 20;

// The colour is 0xRRGGBB, one value for each pixel. The cast comes before the multiplication so
// that the product is computed as size_t, not int.
std::string Filled(int width, int height, std::uint32_t colour) {
  return BuildBitmap(
      {.width = width,
       .height = height,
       .rows = std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)});
}

// Reads four bytes, lowest first. Each goes through unsigned char, as a plain char of 0x80 or more
// could turn negative and spill ones over the higher bits. Example: 4E 02 00 00 gives 0x24E, which
// is 590. The string must reach at least to at + 3.
std::int32_t Le32At(const std::string& bytes, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<unsigned char>(bytes[at]) |
                                   static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                   static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                   static_cast<unsigned char>(bytes[at + 3]) << 24);
}

// A 24-bit bottom-up bitmap as the tool writes its drawings.
struct Drawing {
  // Offsets are those of the BMP headers: width at 18, height at 22, bits per pixel at 28. The
  // last is a 16-bit field, so the mask drops the two bytes of the field after it. These checks do
  // not stop the test, so a wrong format is reported and reading goes on.
  explicit Drawing(std::string bmp) : bytes(std::move(bmp)) {
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Le32At(bytes, 28) & 0xFFFF, 24) << "bits per pixel";
    width = Le32At(bytes, 18);
    height = Le32At(bytes, 22);
  }
  // Takes y from the top, while the file stores the bottom row first, hence height - 1 - y. Rows
  // are padded to a multiple of four bytes: at width 590 the 1770 bytes of pixels take 1772. The
  // pixel data starts at the offset stored at byte 10, and each pixel lies as blue, green, red,
  // turned here into 0xRRGGBB.
  std::uint32_t At(int x, int y) const {
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t at = static_cast<std::size_t>(Le32At(bytes, 10)) +
                           row * static_cast<std::size_t>(height - 1 - y) +
                           static_cast<std::size_t>(x) * 3;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    return static_cast<std::uint32_t>(byte(2) << 16 | byte(1) << 8 | byte(0));
  }
  // The smallest rectangle holding every pixel of exactly this colour.
  struct Box {
    // Starts inverted so that the first match sets all four edges. If nothing matches, right stays
    // -1, which the tests check before using the sizes.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // Both edges are inside the box, so a single pixel has left equal to right and width 1.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
  };
  // Pixels blended with their surroundings do not match the exact colour, so the edges of a drawn
  // image may fall short a little; the tests allow for that.
  Box BoxOf(std::uint32_t colour) const {
    Box box;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) == colour) {
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                 std::max(box.bottom, y)};
        }
    return box;
  }
  // Dark means that red, green and blue are each below 0x80, so pure red or pure blue images do
  // not pass for text. Rows 0 to limit - 1 are searched.
  bool HasDarkPixelAbove(int limit) const {
    for (int y = 0; y < limit; ++y)
      for (int x = 0; x < width; ++x)
        if ((At(x, y) >> 16) < 0x80 && ((At(x, y) >> 8) & 0xFF) < 0x80 && (At(x, y) & 0xFF) < 0x80)
          return true;
    return false;
  }
  std::string bytes;
  int width = 0, height = 0;
};

// Uses EXPECT because the fatal ASSERT macros need a function returning void. On failure the
// caller gets whatever was unpacked.
std::string Unpacked(const std::string& packed) {
  TMemoryStream out;
  EXPECT_TRUE(DecompressBlock(packed.data(), packed.size(), out));
  return out.bytes;
}

// The password here must match the one given to bank.Load below. The text ends inside [Test], so a
// key appended straight after it belongs to that section.
const std::string kHead = "[Bank]\nSubject=1\n[Test]\nPassWord=ab\n";  // lines 1-4

// Builds a bank with the tool, opens it as a bank reader would, and measures the unpacked drawings
// by the colours of two plain images.
TEST(BankBuildRichText, DrawsTheHtmlWithItsImagesScaledToTheWidth) {
  ScratchDir folder;
  // This first RichText falls into [Test] and is the instruction, checked below through
  // bank.Director; the second belongs to the question variant.
  folder.WriteFile("src/bank.ini", kHead + "RichText=intro.html\n" +
                                       "[Task_001]\n[Ques_001_001]\nAnswer=1\n"
                                       "RichText=task.html\n");
  folder.WriteFile("src/intro.html", "<p>Прочтите <i>внимательно</i>.</p>");
  folder.WriteFile("src/task.html",
                   "<p>Какого <b>цвета</b> квадрат?</p>"
                   "<p><img src=\"img/red.bmp\"></p>"
                   "<p><img src=\"wide.bmp\"></p>");
  folder.WriteFile("src/img/red.bmp", Filled(40, 30, 0xFF0000));
  folder.WriteFile("src/wide.bmp", Filled(1500, 30, 0x0000FF));
  const std::string bank_path = folder.Path("b.tst");
  const ToolRun run = RunTool({"bank-build", folder.Path("src"), bank_path});
  ASSERT_EQ(run.code, 0) << run.err;

  TBank bank;
  ASSERT_TRUE(bank.Load(bank_path, "ab"));
  EXPECT_EQ(Drawing(Unpacked(bank.Director)).width, kViewWidth);
  TQues& variant = *bank.Tasks[0]->Variants[0];
  // The variant is loaded from the bank file by this separate call before its Picture is used.
  ASSERT_TRUE(bank.LoadQues(bank_path, variant));
  const Drawing drawing(Unpacked(variant.Picture.bytes));
  EXPECT_EQ(drawing.width, kViewWidth) << "the width of a Text= drawing";

  const Drawing::Box red = drawing.BoxOf(0xFF0000);
  ASSERT_GE(red.right, 0) << "the red image is drawn";
  EXPECT_NEAR(red.Width(), 40, 1) << "an image narrower than the text keeps its size";
  EXPECT_NEAR(red.Height(), 30, 1);
  EXPECT_NEAR(red.left, kMargin, 1);
  EXPECT_TRUE(drawing.HasDarkPixelAbove(red.top)) << "the question's words above it";

  const Drawing::Box blue = drawing.BoxOf(0x0000FF);
  ASSERT_GE(blue.right, 0) << "the wide image is drawn";
  EXPECT_GT(blue.top, red.bottom) << "in the order of the HTML";
  EXPECT_NEAR(blue.left, kMargin, 1);
  // The last column inside the right margin: 590 - 20 - 1 = 569.
  EXPECT_NEAR(blue.right, kViewWidth - kMargin - 1, 1) << "scaled down to the text's width";
  // The text is 590 - 2 * 20 = 550 wide, so an image of 1500 by 30 shrinks to a height of 30 * 550
  // / 1500 = 11.
  EXPECT_NEAR(blue.Height(), 30 * (kViewWidth - 2 * kMargin) / 1500, 2) << "proportions kept";
}

TEST(BankBuildRichText, RefusesWhatItCannotDrawWithItsPlace) {
  struct Case {
    const char* what;
    std::string variant;  // lines 5 on
    std::map<std::string, std::string> files;
    const char* where;
    const char* reason;
  };
  const std::string task = "[Task_001]\n[Ques_001_001]\nAnswer=1\n";  // lines 5-7
  const Case cases[] = {
      {"a missing HTML file", task + "RichText=gone.html\n", {}, "8:", "нет файла RichText"},
      {"an HTML file outside the folder",
       task + "RichText=../t.html\n",
       {},
       "8:",
       "файл должен лежать в папке банка"},
      {"a missing image",
       task + "RichText=t.html\n",
       {{"t.html", "<p>x <img src=\"pics/gone.png\"></p>"}},
       "8:",
       "нет файла изображения"},
      {"an image that is no image",
       task + "RichText=t.html\n",
       {{"t.html", "<img src=\"a.png\">"}, {"a.png", "not a picture"}},
       "8:",
       "не читается как изображение"},
      {"an image outside the folder",
       task + "RichText=t.html\n",
       {{"t.html", "<img src=\"../out.bmp\">"}},
       "8:",
       "должно быть файлом в папке банка"},
      {"an image from the web",
       task + "RichText=t.html\n",
       {{"t.html", "<img src=\"http://example.org/a.png\">"}},
       "8:",
       "должно быть файлом в папке банка"},
      {"RichText beside Text",
       task + "Text=q\nRichText=t.html\n",
       {{"t.html", "<p>q</p>"}},
       "9:",
       "либо Text=, либо RichText=, а не оба"},
      {"an instruction missing its HTML",
       "RichText=none.html\n" + task + "Text=q\n",
       {},
       "5:",
       "нет файла RichText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir folder;
    folder.WriteFile("src/bank.ini", kHead + c.variant);
    // Lies beside src, not in it, so the file named by ../out.bmp does exist and the refusal is
    // about its place, not its absence.
    folder.WriteFile("out.bmp", Filled(2, 2, 0));
    for (const auto& [name, bytes] : c.files) folder.WriteFile("src/" + name, bytes);
    const ToolRun run = RunTool({"bank-build", folder.Path("src"), folder.Path("b.tst")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(std::string("bank.ini:") + c.where), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("b.tst")));
  }
}

// The header keeps each image's bytes; noise does not compress, so these
// outgrow the 1 MiB the station reads, and the author is told which to shrink.
TEST(BankBuildRichText, SourcesBeyondTheHeaderLimitAreNamed) {
  // 700 * 640 pixels at three bytes each make 1,344,000 bytes, above the limit of 1,048,576.
  // Smaller dimensions could slip under it and the build would succeed.
  std::vector<std::uint32_t> noise(700 * 640);
  std::uint32_t state = 12345;
  // A linear congruential generator with a fixed seed, so each run gets the same noise. The
  // unsigned state wraps at 32 bits by design, and the shift drops its low, least random bits,
  // leaving 24 for the colour.
  for (std::uint32_t& pixel : noise) pixel = (state = state * 1103515245u + 12345u) >> 8;
  ScratchDir folder;
  folder.WriteFile("src/bank.ini", kHead +
                                       "[Task_001]\n[Ques_001_001]\nAnswer=1\n"
                                       "RichText=t.html\n");
  folder.WriteFile("src/t.html", "<p>Шум</p><img src=\"img/noise.bmp\">");
  folder.WriteFile("src/img/noise.bmp", BuildBitmap({.width = 700, .height = 640, .rows = noise}));
  const ToolRun run = RunTool({"bank-build", folder.Path("src"), folder.Path("b.tst")});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("больше 1 МБ"), std::string::npos) << run.err;
  // The image is named by its section and by its path as written in the HTML.
  EXPECT_NE(run.err.find("[Ques_001_001] img/noise.bmp"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder.Path("b.tst")));
}

}  // namespace
}  // namespace kvizor::testing
