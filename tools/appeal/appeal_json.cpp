// The appeal for programs: one object per shown position with fixed keys.
#include <string>

#include "appeal/appeal_output.h"
#include "common/cli.h"

namespace kvizor::tool {
namespace {

const char* Bool(bool value) {
  return value ? "true" : "false";
}

std::string Position(const AppealRow& row) {
  const std::optional<bool> by_rule = row.VariantByRule();
  return "{\"position\": " + std::to_string(row.position) +
         ", \"task\": " + std::to_string(row.task) +
         ", \"variant\": " + std::to_string(row.variant) +
         ", \"response\": " + JsonString(row.response) + ", \"key\": " + JsonString(row.key) +
         ", \"correct\": " + Bool(row.correct) + ", \"marked\": " + Bool(row.marked) +
         ", \"seconds\": " + SecondsText(row.time_ms) +
         ", \"variant_by_rule\": " + (by_rule ? Bool(*by_rule) : "null") + "}";
}

}  // namespace

std::string AppealJson(const Appeal& appeal) {
  std::string positions, today;
  for (const AppealRow& row : appeal.rows) {
    positions += (positions.empty() ? "\n  " : ",\n  ") + Position(row);
    if (row.ScoredOtherwiseToday())
      today += (today.empty() ? "" : ", ") + std::to_string(row.position);
  }
  std::string out = "{\"positions\": [" + positions + (positions.empty() ? "]" : "\n ]") +
                    ",\n \"score\": " + std::to_string(appeal.score.ball);
  if (appeal.extra_minutes)
    out += ",\n \"extra_minutes\": " + FormatNumber(*appeal.extra_minutes, 3);
  if (!appeal.events.empty()) {
    std::string events;
    for (const std::string& event : appeal.events)
      events += (events.empty() ? "\n  " : ",\n  ") + JsonString(event);
    out += ",\n \"events\": [" + events + "\n ]";
  }
  return out + ",\n \"scored_otherwise_today\": [" + today + "]}\n";
}

}  // namespace kvizor::tool
