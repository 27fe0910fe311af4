#include "testwindow/score_tables.h"

#include <charconv>
#include <vector>

#include "platform/trim.h"

namespace kvizor {

// The data file's text, embedded at build time.
std::string_view ScoreTablesText();

namespace {

// Appends the blank-separated numbers of `text` to `values`; false on any
// token that is not a number of 0..65535.
bool ReadNumbers(std::string_view text, std::vector<std::uint32_t>& values) {
  while (!(text = TrimBlanks(text)).empty()) {
    const auto end = text.find_first_of(" \t");
    const std::string_view token = text.substr(0, end);
    std::uint32_t value = 0;
    const auto [rest, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || rest != token.data() + token.size() || value > 65535) return false;
    values.push_back(value);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  }
  return true;
}

struct PendingRow {
  std::map<std::int32_t, ScoreRow>* table = nullptr;
  std::int32_t code = 0;
  std::vector<std::uint32_t> values;
};

bool Store(const PendingRow& row) {
  if (row.table == nullptr) return row.values.empty();
  if (row.values.size() != 100 || row.table->count(row.code) != 0) return false;
  ScoreRow& stored = (*row.table)[row.code];
  for (std::size_t i = 0; i < stored.size(); ++i) {
    stored[i] = static_cast<std::uint16_t>(row.values[i]);
  }
  return true;
}

// "A 12:" or "B 3:" at the start of `line`: the row's table and code, and the
// rest of the line.
bool ReadHeader(std::string_view line, ScoreTables& tables, PendingRow& row,
                std::string_view& rest) {
  if (line.empty() || (line[0] != 'A' && line[0] != 'B')) return false;
  row.table = line[0] == 'A' ? &tables.a : &tables.b;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view code = TrimBlanks(line.substr(1, colon - 1));
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), row.code);
  rest = line.substr(colon + 1);
  return error == std::errc() && end == code.data() + code.size() && !code.empty();
}

}  // namespace

std::optional<ScoreTables> ParseScoreTables(std::string_view text) {
  ScoreTables tables;
  PendingRow row;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    line = TrimBlanks(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::string_view numbers = line;
    if (line[0] == 'A' || line[0] == 'B') {
      if (!Store(row)) return std::nullopt;
      row = PendingRow();
      if (!ReadHeader(line, tables, row, numbers)) return std::nullopt;
    } else if (row.table == nullptr) {
      return std::nullopt;
    }
    if (!ReadNumbers(numbers, row.values)) return std::nullopt;
  }
  if (!Store(row)) return std::nullopt;
  return tables;
}

const ScoreTables& BuiltInScoreTables() {
  // The data is part of the program and its tests check it whole; should it
  // ever be malformed, scores go unconverted rather than the test stopping.
  static const ScoreTables tables = ParseScoreTables(ScoreTablesText()).value_or(ScoreTables{});
  return tables;
}

const ScoreRow* FindScoreRow(ScoreTable table, std::int32_t code) {
  const ScoreTables& tables = BuiltInScoreTables();
  const auto& rows = table == ScoreTable::A ? tables.a : tables.b;
  const auto found = rows.find(code);
  return found == rows.end() ? nullptr : &found->second;
}

}  // namespace kvizor
