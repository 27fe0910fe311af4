// bank-build and bank-info judge pictures with the station's own decoder and
// limits; bank-info tells a header too large to unpack from a wrong password.
#include <gtest/gtest.h>

#include <string>

#include "bank_file_builder.h"
#include "bitmap_builder.h"
#include "support/scratch_dir.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// 24 megapixels in a few bytes: the run-length data ends the picture at once.
std::string HugeRunLengthBitmap() {
  // 6000 × 4000 is 24,000,000 points, over the 16,777,216 allowed, while both sides stay under
  // 16384, so only the limit on points can refuse it. The length 2 is given because the data
  // starts with a zero byte, which would otherwise end the string at once.
  return BuildBitmap({.width = 6000,
                      .height = 4000,
                      .bits = 8,
                      .palette = {0xFFFFFF},
                      .compression = 1,
                      .pixel_data = std::string("\x00\x01", 2)});
}

// A 64-byte second-generation header that image libraries read and the
// station does not.
std::string UnsupportedHeaderBitmap() {
  // Size and pixels are those of GoodBitmap, so the header is the one difference between this
  // refused picture and the accepted one.
  return BuildBitmap({.width = 2, .height = 1, .rows = {0xFF0000, 0x0000FF}, .info_size = 64});
}

std::string GoodBitmap() {
  return BuildBitmap({.width = 2, .height = 1, .rows = {0xFF0000, 0x0000FF}});
}

struct PictureCase {
  const char* what;
  std::string bitmap;
  const char* reason;  // part of the refusal
};

// Both bank-build and bank-info are run over these rows. The last bitmap has 16385 × 1 points, far
// below the limit on points, so it can fail only by its side. The count of refused pictures is
// written out as 3 in the message that the ForeignBank test expects, so a new row changes that
// text too.
const PictureCase kRefused[] = {
    {"24 megapixels", HugeRunLengthBitmap(), "рисунок 6000×4000: больше 16777216 точек"},
    {"unsupported header", UnsupportedHeaderBitmap(), "такой BMP станция не читает"},
    {"a side too long",
     BuildBitmap({.width = 16385,
                  .height = 1,
                  .bits = 8,
                  .palette = {0},
                  .compression = 1,
                  .pixel_data = std::string("\x00\x01", 2)}),
     "сторона больше 16384 точек"},
};

TEST(BankBuildPictures, RefusesWhatTheStationCannotShowWithFileAndLine) {
  const std::string head = "[Bank]\nSubject=1\n[Test]\nPassWord=ab\n";  // lines 1-4
  for (const PictureCase& c : kRefused) {
    for (const bool instruction : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (instruction ? " as the instruction" : " as a task"));
      ScratchDir folder;
      folder.WriteFile("src/p.bmp", c.bitmap);
      folder.WriteFile("src/ok.bmp", GoodBitmap());
      // The bad picture stands in one place per run and the good one in the other, so the line
      // number in the message shows which of the two was judged.
      const std::string picture = instruction ? "ok.bmp" : "p.bmp";
      folder.WriteFile("src/bank.ini",
                       head + (instruction ? "Instruction=p.bmp\n" : "") +
                           "[Task_001]\n[Ques_001_001]\nAnswer=1\nPicture=" + picture + "\n");
      const ToolRun run = RunTool({"bank-build", folder.Path("src"), folder.Path("b.tst")});
      EXPECT_EQ(run.code, 1);
      const std::string where = instruction ? "bank.ini:5: " : "bank.ini:8: ";
      EXPECT_NE(run.err.find(where + "станция не покажет этот рисунок: "), std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
  }
}

// A bank from another writer, with one picture the station shows and the
// refused ones after it.
class ForeignBank : public ::testing::Test {
 protected:
  // The bank is put together directly, because bank-build would refuse these pictures and leave
  // nothing to inspect. Number is 1 + 3 = 4: variant 1 is the good picture, and the increment
  // before use gives the refused ones 2, 3 and 4.
  void SetUp() override {
    BankFileBuilder builder;
    builder.password = "pw";
    builder.header.WriteString("Bank", "Subject", "1");
    builder.header.WriteString("Bank", "Counter", "1");
    builder.header.WriteString("Task_001", "Number", std::to_string(1 + std::size(kRefused)));
    builder.AddVariantPicture(1, 1, Compressed(GoodBitmap()));
    int variant = 1;
    for (const PictureCase& c : kRefused)
      builder.AddVariantPicture(1, ++variant, Compressed(c.bitmap));
    folder_.WriteFile("b.tst", builder.Bytes());
  }
  ScratchDir folder_;
};

TEST_F(ForeignBank, InfoNamesEveryPictureTheStationWouldNotShow) {
  const ToolRun json = RunTool({"bank-info", folder_.Path("b.tst"), "--password", "pw", "--json"});
  EXPECT_EQ(json.code, 1);
  EXPECT_EQ(json.err, "Станция не покажет рисунков: 3.\n");
  EXPECT_NE(json.out.find("{\"section\": \"Ques_001_001\", \"ok\": true"), std::string::npos)
      << json.out;
  int variant = 1;
  for (const PictureCase& c : kRefused) {
    // The fixed "00" fits variants up to 9; a tenth would need another way of padding.
    const std::string section = "Ques_001_00" + std::to_string(++variant);
    const std::string entry = "{\"section\": \"" + section + "\", \"ok\": false, \"state\": \"";
    const std::size_t at = json.out.find(entry);
    // This must stop the test: with npos as the start, the substr below would throw.
    ASSERT_NE(at, std::string::npos) << section << "\n" << json.out;
    // The reason is sought only up to the closing brace of this entry, so the reason of another
    // picture cannot satisfy it.
    EXPECT_NE(json.out.substr(at, json.out.find('}', at) - at).find(c.reason), std::string::npos)
        << c.what << "\n"
        << json.out;
  }
}

TEST(BankInfoHeader, OneTooLargeToUnpackIsNotAWrongPassword) {
  BankFileBuilder builder;
  builder.password = "pw";
  builder.header.WriteString("Bank", "Subject", "1");
  // 17 << 20 is 17,825,792 bytes, just past the 16 MB that the message below names as the limit.
  builder.header.WriteString("Bank", "Comment", std::string(17 << 20, 'x'));
  ScratchDir folder;
  folder.WriteFile("b.tst", builder.Bytes());
  const ToolRun right = RunTool({"bank-info", folder.Path("b.tst"), "--password", "pw"});
  EXPECT_EQ(right.code, 1);
  EXPECT_NE(right.err.find("заголовок распаковывается больше чем в 16 МБ"), std::string::npos)
      << right.err;
  // The same file with another password must give exactly the password message, so the two
  // failures are told apart in both directions.
  const ToolRun wrong = RunTool({"bank-info", folder.Path("b.tst"), "--password", "px"});
  EXPECT_EQ(wrong.err, "Неправильный пароль.\n");
}

}  // namespace
}  // namespace kvizor::testing
