#pragma once
// The bank source folder made from imported questions: bank.ini, one HTML
// file per variant for bank-build to draw, and the images the texts show.
#include <string>
#include <vector>

#include "authors/imported_question.h"

namespace kvizor::tool {

struct FolderFile {
  std::string name;   // in the folder
  std::string bytes;  // contents
};

struct ImportedBank {
  std::string ini;                    // bank.ini, UTF-8
  std::vector<FolderFile> files;      // qNNN.html and images
  std::vector<std::string> left_out;  // one line per question not taken
  std::vector<std::string> warnings;  // one line per warning, naming the question
  int tasks = 0, variants = 0;
};

// Each question a task, or with `by_category` each category one task with
// its questions as variants. `comment` becomes [Bank] Comment.
ImportedBank PlanBank(const std::vector<ImportedQuestion>& questions, bool by_category,
                      const std::string& comment);

}  // namespace kvizor::tool
