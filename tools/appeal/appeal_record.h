#pragma once
// One session record read for an appeal: the tasks in the examinee's order
// with what was answered and how it was scored, the score and its working,
// and, with the bank, whether every variant is the one the station's rule
// gives for the answers actually recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/bank.h"
#include "storage/manual.h"

namespace kvizor::tool {

// One position of the examinee's order that was shown. Texts are UTF-8.
struct AppealRow {
  int clip = 0;  // its Clip_NNN section: the order of last showing
  int position = 0;
  int task = 0;
  int variant = 0;
  std::string response;
  std::string key;             // as stored, "==" included
  bool correct = false;        // "Comp" as stored
  bool correct_today = false;  // the station's scoring run again on the same key and response
  int points = 0;              // what the stored "Comp" earned under the task's weight
  std::int64_t time_ms = 0;
  int shown = 0;  // "Access": how many times it was on screen
  bool marked = false;
  // With the bank: the task and variant the rule gives at this position
  // (adaptive tasks from the successes recorded before it).
  std::optional<int> rule_task, rule_variant;
  // With the bank: the key the bank gives the variant shown, when the
  // record's copy differs from it (another edition of the bank).
  std::optional<std::string> bank_key;

  std::optional<bool> VariantByRule() const;
  bool ScoredOtherwiseToday() const { return correct != correct_today; }
};

// The figures of the result window and how its score came about.
struct AppealScore {
  int presented = 0;  // clips the result window counted
  int counter = 0;    // tasks of the bank
  std::int64_t used_ms = 0;
  std::int64_t limit_ms = 0;  // extra time included; 0 without a limit
  bool raw_shown = false;     // the window showed the correct answers
  bool final_shown = false;   // the window showed the score
  int mark = 0;               // correct answers ("Mark")
  int points = 0;             // "OurB"
  int maximum = 0;            // "MaxB"
  int ball = 0;               // "Ball", the score as stored
  int percent = 0;            // 100 * points / maximum, rounded
  // A conversion table applies: its letter ("А" or "Б"), the subject's code
  // and the share of correct answers that picks the row's column.
  std::string table;
  int code = 0;
  int correct_percent = 0;
  int recomputed = 0;  // the station's scoring of mark, points and maximum
  // The same totals summed over the rows, to show that they agree.
  int rows_correct = 0;
  int rows_points = 0;
};

struct Appeal {
  int host = 0, user = 0;
  int subject = 0;
  std::string comment;                   // UTF-8
  std::string name;                      // [Formular] Fio, UTF-8, may be empty
  std::optional<std::int32_t> extra_ms;  // [Info] ExtraTime when recorded
  std::vector<AppealRow> rows;           // by position
  AppealScore score;
  bool replayed = false;  // a bank was given and the rule replayed
  // What happened to the session between stations and the share, each
  // "time host: event" (UTF-8); empty for a record that keeps no log.
  std::vector<std::string> events;
};

// Reads the record. With `bank` (the one the session ran on; checked against
// the record's subject and task count, Failure otherwise) the variant rule is
// replayed.
Appeal ReadAppeal(const TManual& record, const TBank* bank);

// The positions, in order, of the rows that `flagged` picks, as "3, 7";
// empty for none.
std::string PositionsWhere(const Appeal& appeal, bool (*flagged)(const AppealRow&));
bool OffRule(const AppealRow& row);          // the variant is not the rule's
bool KeyDiffers(const AppealRow& row);       // the bank gives the variant another key
bool ScoredOtherwise(const AppealRow& row);  // today's scoring would differ

}  // namespace kvizor::tool
