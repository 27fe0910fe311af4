// The appeal and preview pages as a browser shows and prints them: pictures
// drawn from their data: URIs, the flagged rows in their colour, the
// commission's signature lines on paper.
#include <gtest/gtest.h>

#include <cstdio>

#include "headless_chromium.h"
#include "station_record.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// Three variants in two tasks, each with block.png: a session shows one variant per task, so the
// appeal page has two pictures and the preview three. Task 1 needs its two variants so that the
// test can swap one for the other.
const char kBank[] =
    "[Bank]\nSubject=5\nComment=Страница\n[Test]\nPassWord=pw\nRawScore=1\nFinScore=1\n"
    "[Task_001]\nChoice=2\nWeight=2\nNumber=2\n"
    "[Ques_001_001]\nAnswer=1\nParam0=80\nPicture=block.png\n"
    "[Ques_001_002]\nAnswer=2\nParam0=10\nPicture=block.png\n"
    "[Task_002]\nWeight=1\n[Ques_002_001]\nAnswer=3\nPicture=block.png\n";

// These colours are counted among the pixels of the screenshots, so a change to the colours of the
// pages has to be made here too.
constexpr QRgb kOffRuleRow = qRgb(0xf8, 0xd0, 0xd0);
constexpr QRgb kWindowColour = qRgb(0xf0, 0xf0, 0xf0);

class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the bank is not built and the test body does not run.
    if (!HeadlessChromium::Installed())
      GTEST_SKIP() << "headless Chromium is not installed (Debian package chromium)";
    bank = BuildBank(folder, "bank", kBank);
  }
  ScratchDir folder;
  // Members are initialised in the order they are declared, so folder must stay above chromium,
  // which is built from it.
  HeadlessChromium chromium{folder};
  std::string bank;
};

TEST_F(Pages, AppealPageShowsPicturesFlagsAndPrintsForSigning) {
  TBank loaded;
  ASSERT_TRUE(loaded.Load(bank, "pw"));
  StationRecord record(loaded, 2, 9);
  record.AnswerRight(1);
  record.Answer(2, "1");
  const std::string first = StationRecord::Clip(1);
  // 3 minus the variant turns 1 into 2 and 2 into 1, so the record names the variant the rule did
  // not choose. It has to happen before Save for the page to see it.
  record.store.WriteInteger(first, "Ques", 3 - record.store.ReadInteger(first, "Ques", 0));
  const std::string page = folder.Path("appeal.html");
  const ToolRun run =
      RunTool({"appeal", record.Save(folder), "--bank", bank, "--password", "pw", "--html", page});
  // The swapped variant is a discrepancy, which the tool reports with status 3 while still writing
  // the page.
  ASSERT_EQ(run.code, 3) << run.err;

  const QImage shot = chromium.Screenshot(page, 1100, 1400);
  ASSERT_FALSE(shot.isNull()) << chromium.Errors();
  const auto counts = CountColours(shot, {kOffRuleRow, kBlockColour, kWindowColour});
  EXPECT_GT(counts.at(kOffRuleRow), 2000) << "the row of the swapped variant";
  // Two pictures of 200x100 drawn whole: their blocks, and their white made
  // transparent over the task area's colour as the station draws it.
  EXPECT_GE(counts.at(kBlockColour), 2 * 100 * 50);
  // Each picture is 200 x 100 = 20000 pixels with a block of 100 x 50 = 5000, so two leave 30000
  // in the window colour. The bound is a minimum because the page may use the colour elsewhere.
  EXPECT_GE(counts.at(kWindowColour), 2 * (200 * 100 - 100 * 50));

  const std::string dom = chromium.Dom(page);
  for (const char* text : {"Апелляция. Сеанс 002-009", "по правилу здесь вариант",
                           "Председатель комиссии", "Как получен балл", "Пояснения к столбцам"})
    EXPECT_NE(dom.find(text), std::string::npos) << text;

  const std::string pdf = chromium.Pdf(page);
  // This shows only that a PDF was produced; the text for signing is checked in the DOM above.
  ASSERT_EQ(pdf.rfind("%PDF", 0), 0u) << chromium.Errors();
}

TEST_F(Pages, PreviewPageDrawsEveryVariantAsTheStationDoes) {
  const std::string page = folder.Path("preview.html");
  const ToolRun run = RunTool({"preview", bank, "--password", "pw", "--html", page});
  ASSERT_EQ(run.code, 0) << run.err;
  const QImage shot = chromium.Screenshot(page, 1100, 1800);
  ASSERT_FALSE(shot.isNull()) << chromium.Errors();
  const auto counts = CountColours(shot, {kBlockColour, kWindowColour});
  EXPECT_GE(counts.at(kBlockColour), 3 * 100 * 50);
  EXPECT_GE(counts.at(kWindowColour), 3 * (200 * 100 - 100 * 50));
}

}  // namespace
}  // namespace kvizor::testing
