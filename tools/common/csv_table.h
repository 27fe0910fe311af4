#pragma once
// Tables for spreadsheet programs: CSV in UTF-8 with the byte order mark,
// lines ended by CR LF, fields quoted only where they hold a comma, a quote
// or a line break.
#include <string>
#include <vector>

namespace kvizor::tool {

// The header line and one line per row, the byte order mark first.
std::string CsvTable(const std::vector<std::string>& titles,
                     const std::vector<std::vector<std::string>>& rows);

}  // namespace kvizor::tool
