// The appeal for programs: one object per shown position with fixed keys.
#include <string>

#include "appeal/appeal_output.h"
#include "common/cli.h"
#include "storage/extra_time.h"

namespace kvizor::tool {
namespace {

// Gives bare JSON literals. Field inserts its value unquoted, so the result can go straight into
// it.
const char* Bool(bool value) {
  return value ? "true" : "false";
}

// The value must already be valid JSON, because it is inserted as it stands: numbers come through
// std::to_string, text through JsonString. The name is not escaped, so it has to be a plain
// literal.
std::string Field(const char* name, const std::string& value) {
  return "\"" + std::string(name) + "\": " + value;
}

std::string Position(const AppealRow& row) {
  // Three states reach the output: true or false once the rule was replayed with a bank, and null
  // when ReadAppeal had no bank to compare with.
  const std::optional<bool> by_rule = row.VariantByRule();
  return "{" + Field("position", std::to_string(row.position)) + ", " +
         Field("task", std::to_string(row.task)) + ", " +
         Field("variant", std::to_string(row.variant)) + ", " +
         Field("response", JsonString(row.response)) + ", " + Field("key", JsonString(row.key)) +
         ", " + Field("bank_key", row.bank_key ? JsonString(*row.bank_key) : "null") + ", " +
         Field("correct", Bool(row.correct)) + ", " + Field("points", std::to_string(row.points)) +
         ", " + Field("marked", Bool(row.marked)) + ", " +
         Field("seconds", SecondsText(row.time_ms)) + ", " +
         Field("shown", std::to_string(row.shown)) + ", " +
         Field("variant_by_rule", by_rule ? Bool(*by_rule) : "null") + "}";
}

// Who sat the test and where.
std::string Session(const Appeal& appeal) {
  return Field("station", std::to_string(appeal.host)) + ",\n " +
         Field("participant", std::to_string(appeal.user)) + ",\n " +
         Field("name", JsonString(appeal.name)) + ",\n " +
         Field("subject", std::to_string(appeal.subject)) + ",\n " +
         Field("comment", JsonString(appeal.comment));
}

// The result window's figures, exact: times in seconds.
std::string Result(const AppealScore& score) {
  // A session without a limit has limit_ms 0 and gives null, so a reader cannot take it for a
  // limit of zero seconds.
  return Field("presented", std::to_string(score.presented)) + ",\n " +
         Field("tasks", std::to_string(score.counter)) + ",\n " +
         Field("correct", std::to_string(score.mark)) + ",\n " +
         Field("points", std::to_string(score.points)) + ",\n " +
         Field("maximum", std::to_string(score.maximum)) + ",\n " +
         Field("score", std::to_string(score.ball)) + ",\n " +
         Field("used_seconds", SecondsText(score.used_ms)) + ",\n " +
         Field("limit_seconds", score.limit_ms > 0 ? SecondsText(score.limit_ms) : "null");
}

}  // namespace

std::string AppealJson(const Appeal& appeal) {
  std::string positions;
  // The growing string also tells whether a row is the first: a comma is written only when
  // something precedes it. This works because Position always returns at least its braces.
  for (const AppealRow& row : appeal.rows)
    positions += (positions.empty() ? "\n  " : ",\n  ") + Position(row);
  // With no rows the bracket closes on the same line, giving []. Otherwise it goes on a line of
  // its own.
  std::string out = "{" + Session(appeal) + ",\n \"positions\": [" + positions +
                    (positions.empty() ? "]" : "\n ]") + ",\n " + Result(appeal.score);
  // Tests that extra time was recorded, not that it is above zero, so a recorded zero still writes
  // the key.
  if (appeal.extra_ms)
    out += ",\n " + Field("extra_minutes", FormatNumber(DurationAsMinutes(*appeal.extra_ms), 3));
  if (!appeal.events.empty()) {
    std::string events;
    for (const std::string& event : appeal.events)
      events += (events.empty() ? "\n  " : ",\n  ") + JsonString(event);
    out += ",\n \"events\": [" + events + "\n ]";
  }
  // PositionsWhere joins numbers with a comma and a space, so "3, 7" is already the inside of a
  // JSON array, and its empty string gives [].
  return out + ",\n \"scored_otherwise_today\": [" + PositionsWhere(appeal, ScoredOtherwise) +
         "]}\n";
}

}  // namespace kvizor::tool
