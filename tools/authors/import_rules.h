#pragma once
// Which imported questions the station can ask, and how: its answer kind,
// the key it scores by and the numbered choices drawn under the text.
#include <optional>
#include <string>
#include <vector>

#include "authors/imported_question.h"

namespace kvizor::tool {

struct BankVariant {
  int sort_id = 0;
  int type_id = 0;
  std::string answer;              // the key, UTF-8, alternatives joined by "="
  std::vector<std::string> lines;  // "1. …" under the text, HTML
  std::vector<std::string> warnings;
};

// Either the variant or why the question is left out.
struct Decision {
  std::optional<BankVariant> variant;
  std::string left_out;
};

Decision Decide(const ImportedQuestion& question);

// The src of each <img> in the HTML, as written.
std::vector<std::string> ImageSources(const std::string& html);
// The name of the embedded file an image source ("@@PLUGINFILE@@/leaf%20one.png")
// refers to ("leaf one.png"), or "" for a source outside the file.
std::string EmbeddedName(const std::string& source);

// A number as the station's key lists it: the shortest exact form with a
// point, and with a comma when it has a fraction.
std::string NumberAlternatives(double value);

}  // namespace kvizor::tool
