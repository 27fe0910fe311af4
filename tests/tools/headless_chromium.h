#pragma once
// Pages opened offline in Debian's headless Chromium, as a reader's browser
// would show or print them.
#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace kvizor::testing {

inline constexpr char kChromium[] = "/usr/bin/chromium";

class HeadlessChromium {
 public:
  // Profile and output files go into `folder`.
  explicit HeadlessChromium(const ScratchDir& folder) : folder_(folder) {}

  static bool Installed();
  // A screenshot of the page in a window of this size; null on failure, with
  // Chromium's messages in `Errors()`.
  QImage Screenshot(const std::string& page, int width, int height);
  // The page's DOM after loading, as text.
  std::string Dom(const std::string& page);
  // The page printed to PDF; the PDF's bytes, empty on failure.
  std::string Pdf(const std::string& page);
  const std::string& Errors() const { return errors_; }

 private:
  std::vector<std::string> Options() const;
  const ScratchDir& folder_;
  std::string errors_;
};

// How many pixels of each colour (alpha ignored) the image holds.
std::map<QRgb, int> CountColours(const QImage& image, const std::vector<QRgb>& colours);

}  // namespace kvizor::testing
