#pragma once
// Tables for spreadsheet programs: CSV in UTF-8 with the byte order mark,
// lines ended by CR LF, fields quoted only where they must be.
#include <string>
#include <vector>

namespace kvizor::tool {

// One field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

// The header line and one line per row, the byte order mark first.
std::string CsvTable(const std::vector<std::string>& titles,
                     const std::vector<std::vector<std::string>>& rows);

}  // namespace kvizor::tool
