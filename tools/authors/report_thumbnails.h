#pragma once
// Small pictures of a bank's tasks for the report page.
#include <string>

#include "authors/report_json.h"

namespace kvizor::tool {

// The first variant's picture of every task of the bank, scaled down, as PNG
// data: URIs. Throws Failure when the bank cannot be opened with the password.
Thumbnails TaskThumbnails(const std::string& bank_path, const std::string& password);

}  // namespace kvizor::tool
