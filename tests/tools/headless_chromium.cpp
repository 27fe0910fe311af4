/*
 * Runs Chromium as a separate process for each request and hands back a picture, the DOM text or
 * PDF bytes. Every request takes the common options, then adds its output switch and the page as a
 * file URL, so `page` should be an absolute path. Standard error replaces `errors_` on each run,
 * failed or not.
 */
#include "headless_chromium.h"

#include <filesystem>

#include "tool_runner.h"

namespace kvizor::testing {

bool HeadlessChromium::Installed() {
  return std::filesystem::exists(kChromium);
}

std::vector<std::string> HeadlessChromium::Options() const {
  return {"--headless",     "--no-sandbox",      "--disable-gpu",
          "--no-first-run", "--hide-scrollbars", "--user-data-dir=" + folder_.Path("profile")};
}

QImage HeadlessChromium::Screenshot(const std::string& page, int width, int height) {
  const std::string shot = folder_.Path("shot.png");
  // Without this, a run that wrote no picture could return the previous page's.
  std::filesystem::remove(shot);
  std::vector<std::string> args = Options();
  args.push_back("--window-size=" + std::to_string(width) + "," + std::to_string(height));
  args.push_back("--screenshot=" + shot);
  args.push_back("file://" + page);
  const ToolRun run = RunProgram(kChromium, args);
  errors_ = run.err;
  if (run.code != 0) return {};
  return QImage(QString::fromStdString(shot));
}

std::string HeadlessChromium::Dom(const std::string& page) {
  std::vector<std::string> args = Options();
  args.push_back("--dump-dom");
  args.push_back("file://" + page);
  const ToolRun run = RunProgram(kChromium, args);
  errors_ = run.err;
  return run.code == 0 ? run.out : std::string();
}

std::string HeadlessChromium::Pdf(const std::string& page) {
  const std::string pdf = folder_.Path("page.pdf");
  std::filesystem::remove(pdf);
  std::vector<std::string> args = Options();
  args.push_back("--no-pdf-header-footer");
  args.push_back("--print-to-pdf=" + pdf);
  args.push_back("file://" + page);
  const ToolRun run = RunProgram(kChromium, args);
  errors_ = run.err;
  return run.code == 0 && std::filesystem::exists(pdf) ? ReadWholeFile(pdf) : std::string();
}

std::map<QRgb, int> CountColours(const QImage& image, const std::vector<QRgb>& colours) {
  std::map<QRgb, int> counts;
  // Seeding with zeros gives absent colours an entry and limits the count to those asked for.
  // Pixels are made opaque before the lookup, so a colour matches only if its own alpha is 0xFF.
  for (const QRgb colour : colours) counts[colour] = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (const auto it = counts.find(image.pixel(x, y) | 0xFF000000); it != counts.end())
        ++it->second;
  return counts;
}

}  // namespace kvizor::testing
