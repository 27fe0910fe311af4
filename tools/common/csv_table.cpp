#include "common/csv_table.h"

namespace kvizor::tool {
namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields)
    line += (&field == fields.data() ? "" : ",") + CsvField(field);
  return line + "\r\n";
}

}  // namespace

// Spreadsheet programs take a CSV for UTF-8 only when it starts with the
// byte order mark; without it the Cyrillic comes out garbled.
std::string CsvTable(const std::vector<std::string>& titles,
                     const std::vector<std::vector<std::string>>& rows) {
  std::string out = "\xEF\xBB\xBF" + CsvLine(titles);
  for (const auto& row : rows) out += CsvLine(row);
  return out;
}

}  // namespace kvizor::tool
