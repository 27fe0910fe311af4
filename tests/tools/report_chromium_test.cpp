// The report page as a browser renders it: headless Chromium from Debian
// opens it offline, and its screenshot must show the page's colours: the
// histogram bars, the marked task rows and the marked dots of the scatter.
#include <gtest/gtest.h>

#include <QImage>

#include "headless_chromium.h"
#include "room_fixture.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

TEST(ReportInChromium, RendersChartsAndMarkedRows) {
  if (!HeadlessChromium::Installed())
    GTEST_SKIP() << "headless Chromium is not installed (Debian package chromium)";
  ScratchDir folder;
  WriteRoom(folder);
  const std::string page = folder.Path("report.html");
  ASSERT_EQ(RunTool({"report", folder.Path(""), "--html", page}).code, 0);

  HeadlessChromium chromium(folder);
  const QImage image = chromium.Screenshot(page, 1200, 1400);
  ASSERT_FALSE(image.isNull()) << chromium.Errors();

  const QRgb bar = qRgb(0x33, 0x66, 0xcc), marked_row = qRgb(0xfd, 0xe2, 0xe2),
             marked_dot = qRgb(0xdd, 0x22, 0x22), concern_text = qRgb(0xbb, 0, 0);
  const auto counts = CountColours(image, {bar, marked_row, marked_dot, concern_text});
  // Bars of 5 sessions, the tallest 150 px: at least one full 29x150 bar.
  EXPECT_GE(counts.at(bar), 29 * 150);
  EXPECT_GT(counts.at(marked_row), 1000);  // three marked rows and the zones
  EXPECT_GT(counts.at(marked_dot), 20);    // the dots of tasks 1 and 2
  EXPECT_GT(counts.at(concern_text), 0);

  const std::string dom = chromium.Dom(page);
  ASSERT_FALSE(dom.empty()) << chromium.Errors();
  for (const char* text : {"Анализ заданий", "Проба", "Другой", "вариант ответа 4 не выбран никем"})
    EXPECT_NE(dom.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace kvizor::testing
