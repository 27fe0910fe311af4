// The report page as a browser renders it: headless Chromium from Debian
// opens it offline, and its screenshot must show the page's colours: the
// histogram bars, the marked task rows and the marked dots of the scatter.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>

#include "room_fixture.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

constexpr char kChromium[] = "/usr/bin/chromium";

// Pixels of each of the colours asked for.
std::map<QRgb, int> CountColours(const QImage& image, const std::vector<QRgb>& colours) {
  std::map<QRgb, int> counts;
  for (const QRgb colour : colours) counts[colour] = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (const auto it = counts.find(image.pixel(x, y) | 0xFF000000); it != counts.end())
        ++it->second;
  return counts;
}

TEST(ReportInChromium, RendersChartsAndMarkedRows) {
  if (!std::filesystem::exists(kChromium))
    GTEST_SKIP() << "headless Chromium is not installed (Debian package chromium)";
  ScratchDir folder;
  WriteRoom(folder);
  const std::string page = folder.Path("report.html");
  ASSERT_EQ(RunTool({"report", folder.Path(""), "--html", page}).code, 0);

  const std::string shot = folder.Path("shot.png");
  const std::vector<std::string> browser = {"--headless",
                                            "--no-sandbox",
                                            "--disable-gpu",
                                            "--hide-scrollbars",
                                            "--no-first-run",
                                            "--user-data-dir=" + folder.Path("profile"),
                                            "--window-size=1200,1400",
                                            "--screenshot=" + shot,
                                            "file://" + page};
  const ToolRun run = RunProgram(kChromium, browser);
  ASSERT_EQ(run.code, 0) << run.err;
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull()) << run.err;

  const QRgb bar = qRgb(0x33, 0x66, 0xcc), marked_row = qRgb(0xfd, 0xe2, 0xe2),
             marked_dot = qRgb(0xdd, 0x22, 0x22), concern_text = qRgb(0xbb, 0, 0);
  const auto counts = CountColours(image, {bar, marked_row, marked_dot, concern_text});
  // Bars of 5 sessions, the tallest 150 px: at least one full 29x150 bar.
  EXPECT_GE(counts.at(bar), 29 * 150);
  EXPECT_GT(counts.at(marked_row), 1000);  // three marked rows and the zones
  EXPECT_GT(counts.at(marked_dot), 20);    // the dots of tasks 1 and 2
  EXPECT_GT(counts.at(concern_text), 0);

  const ToolRun dom = RunProgram(
      kChromium, {"--headless", "--no-sandbox", "--disable-gpu",
                  "--user-data-dir=" + folder.Path("profile"), "--dump-dom", "file://" + page});
  ASSERT_EQ(dom.code, 0) << dom.err;
  for (const char* text : {"Анализ заданий", "Проба", "Другой", "вариант ответа 4 не выбран никем"})
    EXPECT_NE(dom.out.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace kvizor::testing
