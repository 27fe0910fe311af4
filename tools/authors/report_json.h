#pragma once
// The item analysis as JSON and as a self-contained HTML page.
#include <map>
#include <string>
#include <vector>

#include "authors/report_model.h"

namespace kvizor::tool {

// A protocol file left out of the analysis, and why (UTF-8).
struct SkippedFile {
  std::string file, reason;
};

std::string ReportJson(const std::vector<BankStats>& banks,
                       const std::vector<SkippedFile>& skipped);

// Thumbnails of task pictures as data: URIs, by task number, for the bank
// they were made from.
struct Thumbnails {
  std::string subject, comment;
  std::map<int, std::string> by_task;
};

std::string ReportHtml(const std::vector<BankStats>& banks, const std::vector<SkippedFile>& skipped,
                       const Thumbnails& thumbnails);

}  // namespace kvizor::tool
