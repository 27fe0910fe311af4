#pragma once
// The conversion tables of the marked banks. The rows live in the data file
// score_tables.txt, embedded into the program at build time.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kvizor {

enum class ScoreTable { A, B };

// 100 ascending thresholds, the last 10000.
using ScoreRow = std::array<std::uint16_t, 100>;

struct ScoreTables {
  std::map<std::int32_t, ScoreRow> a;
  std::map<std::int32_t, ScoreRow> b;
};

// Parses the data file's text: lines "A <code>: <100 numbers>" or
// "B <code>: ...", '#' starts a comment. Nothing when a line is malformed,
// a row has not exactly 100 numbers, a number exceeds 65535 or a code repeats.
std::optional<ScoreTables> ParseScoreTables(std::string_view text);

// The embedded tables (parsed once).
const ScoreTables& BuiltInScoreTables();

// The row of `table` for conversion code `code`, or nullptr when there is none.
const ScoreRow* FindScoreRow(ScoreTable table, std::int32_t code);

}  // namespace kvizor
