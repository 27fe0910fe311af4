/*
 * Turns one session record into an Appeal, reading each clip section into a row, sorting the rows
 * by position and collecting the stored score beside a fresh calculation of it. ReadAppeal drives
 * the work; the totals over the rows are summed after the rows are read, to be compared later with
 * the stored ones. When a bank is given, it is first checked against the record, and then the
 * station's plan is replayed to fill the rule and key fields of each row. Without a bank those
 * fields stay unset, which the predicates at the end treat as nothing to report. Texts are
 * converted from CP1251 to UTF-8 as they are read.
 */
#include "appeal/appeal_record.h"

#include <algorithm>

#include "common/cli.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/mul_div.h"
#include "shell/master.h"
#include "storage/extra_time.h"
#include "storage/session_events.h"
#include "testwindow/clip_log.h"
#include "testwindow/scoring.h"
#include "testwindow/task_order.h"

namespace kvizor::tool {
namespace {

// The station's own scoring of one clip, run on a scratch record, so that a
// change of its rules shows here without a second copy of them.
bool ScoredToday(const TManual& record, const std::string& section) {
  // Only the keys listed below are copied into clip 1 of the scratch record, and ScoreClip writes
  // its verdict there. The session's own record is const and keeps its stored "Comp" for
  // comparison.
  TManual scratch;
  const std::string clip = ClipSection(1);
  for (const char* key : {"Answer", "Resp", "Weight", "Param0", "MaxB"})
    scratch.WriteString(clip, key, record.ReadString(section, key, ""));
  ScoreClip(scratch, TBank(), 1);
  return scratch.ReadInteger(clip, "Comp", 0) == 1;
}

// Weight 1 earns one point and weight 2 earns 100 less Param0, so Param0 = 30 gives 70. Another
// weight earns nothing even for a correct answer.
int PointsOf(int weight, int param0, bool correct) {
  if (!correct) return 0;
  if (weight == 1) return 1;
  return weight == 2 ? 100 - param0 : 0;
}

AppealRow ReadRow(const TManual& record, int clip) {
  const std::string section = ClipSection(clip);
  const auto number = [&](const char* key) { return record.ReadInteger(section, key, 0); };
  AppealRow row;
  row.clip = clip;
  row.position = number("Link");
  row.task = number("Task");
  row.variant = number("Ques");
  row.response = Utf8FromCp1251(record.ReadString(section, "Resp", ""));
  row.key = Utf8FromCp1251(record.ReadString(section, "Answer", ""));
  row.correct = number("Comp") == 1;
  row.correct_today = ScoredToday(record, section);
  row.points = PointsOf(number("Weight"), number("Param0"), row.correct);
  // The cast makes the number unsigned before it widens to 64 bits, so a count past the signed
  // 32-bit range stays positive instead of turning negative.
  row.time_ms = static_cast<std::uint32_t>(number("Time"));
  row.shown = number("Access");
  row.marked = number("Mode") == kClipMarked;
  return row;
}

// The clip the result window reads: the newest, unless the task on screen
// was never scored.
int ResultClip(const TManual& record) {
  int clip = record.ReadInteger("Info", "Clip", 0);
  // A clip without "Ball" has not been scored. With Clip = 5 and no Ball in that section, the
  // figures come from clip 4; a lone unscored first clip gives 0.
  if (clip > 0 && record.ReadString(ClipSection(clip), "Ball", "").empty()) --clip;
  return clip;
}

// The totals are running ones, so they are read from the single clip that ResultClip picks, not
// added up here. ReadAppeal fills rows_correct and rows_points afterwards.
AppealScore ReadScore(const TManual& record) {
  AppealScore s;
  s.presented = ResultClip(record);
  const std::string clip = ClipSection(s.presented);
  s.counter = record.ReadInteger("Bank", "Counter", 0);
  s.used_ms = record.ReadInteger("Info", "Time", 0);
  // The window showed the limit with the participant's extra time.
  s.limit_ms = SessionLimitMs(record.ReadInteger("Test", "MaxiTime", 0), record);
  s.raw_shown = record.ReadInteger("Test", "RawScore", 0) != 0;
  s.final_shown = record.ReadInteger("Test", "FinScore", 0) != 0;
  s.mark = record.ReadInteger(clip, "Mark", 0);
  s.points = record.ReadInteger(clip, "OurB", 0);
  s.maximum = record.ReadInteger(clip, "MaxB", 0);
  s.ball = record.ReadInteger(clip, "Ball", 0);
  // Rounded to a whole number: 2 points of 3 give 67. A maximum of zero or less skips the division
  // and gives 0.
  s.percent = s.maximum <= 0 ? 0 : MulDiv(100, s.points, s.maximum);

  TBank scoring;  // what the scoring reads of the bank, as the record keeps it
  scoring.Subject = record.ReadInteger("Bank", "Subject", 0);
  scoring.Comment = record.ReadString("Bank", "Comment", "");
  scoring.Counter = s.counter;
  s.recomputed = PercentScore(scoring, s.mark, s.points, s.maximum);
  // The table, code and share only explain the score to the commission; recomputed is already set
  // above. The test for a positive counter also guards the division by it. The code is the last
  // two digits of the subject, so 1234 gives 34, and 15 correct of 20 tasks give 75.
  if (s.counter > 0) {
    const bool a = scoring.Comment.find("11 кл. (абитур.)"_cp) != std::string::npos;
    const bool b = scoring.Comment.find("(ЛУМ-2002)"_cp) != std::string::npos;
    s.table = a && b ? "А, затем Б" : a ? "А" : b ? "Б" : "";
    s.code = scoring.Subject % 100;
    s.correct_percent = MulDiv(100, s.mark, s.counter);
  }
  return s;
}

// Must run before Replay, since a plan built from a different bank would flag rows for no reason.
// Subject and task count are compared first, then the bank's own problem text, if any, is raised
// as a Failure.
void CheckSameBank(const TManual& record, const TBank& bank) {
  const int subject = record.ReadInteger("Bank", "Subject", 0);
  const int counter = record.ReadInteger("Bank", "Counter", 0);
  if (bank.Subject != subject || bank.Counter != counter)
    throw Failure("Сеанс шёл не на этом банке: в протоколе предмет " + std::to_string(subject) +
                  " и заданий " + std::to_string(counter) + ", в банке предмет " +
                  std::to_string(bank.Subject) + " и заданий " + std::to_string(bank.Counter) +
                  ".");
  if (const std::string problem = BankServiceProblem(bank); !problem.empty())
    throw Failure(Utf8FromCp1251(problem));
}

// Task and variant numbers count from 1 and the vectors from 0. Numbers outside the bank leave
// bank_key unset, so such a row gets no key note. Both keys are compared as UTF-8, because ReadRow
// has already converted the record's copy.
void CompareKey(const TBank& bank, AppealRow& row) {
  if (row.task < 1 || row.task > static_cast<int>(bank.Tasks.size())) return;
  const TTask& task = *bank.Tasks[row.task - 1];
  if (row.variant < 1 || row.variant > static_cast<int>(task.Variants.size())) return;
  const std::string key = Utf8FromCp1251(task.Variants[row.variant - 1]->Answer);
  if (key != row.key) row.bank_key = key;
}

// The station plans every position from the bank and the two numbers; an
// adaptive task takes its variant when shown, from its clip number and the
// correct answers recorded in the clips before it.
void Replay(const TManual& record, const TBank& bank, Appeal& appeal) {
  const TaskOrder order(bank, appeal.host, appeal.user);
  const std::vector<PlanRow> plan = order.PlanAll();
  for (AppealRow& row : appeal.rows) {
    CompareKey(bank, row);
    if (row.position < 1 || row.position > static_cast<int>(plan.size())) {
      // Zero is set on purpose rather than leaving the fields unset: VariantByRule then gives
      // false instead of "unknown", and RuleNote recognises the zero as a position the plan does
      // not have.
      row.rule_task = row.rule_variant = 0;
      continue;
    }
    const PlanRow& planned = plan[row.position - 1];
    row.rule_task = planned.Task;
    row.rule_variant = planned.Ques;
    if (bank.Tasks[planned.Task - 1]->Choice == kChoiceAdaptive) {
      // "Mark" is a running total, so the clip just before holds the number of correct answers at
      // that moment. Clip numbers follow the last showing, which is why clip - 1 is used and not
      // position - 1. For the first clip the default of 0 stands in. The added 1 brings the result
      // to the numbering of "Ques", which starts from 1.
      const int before = record.ReadInteger(ClipSection(row.clip - 1), "Mark", 0);
      row.rule_variant = order.AdaptiveVariant(planned.Task, row.clip, before) + 1;
    }
  }
}

}  // namespace

// Unset means that no bank was replayed. After a replay both fields are set, and both task and
// variant have to match for true.
std::optional<bool> AppealRow::VariantByRule() const {
  if (!rule_task || !rule_variant) return std::nullopt;
  return task == *rule_task && variant == *rule_variant;
}

Appeal ReadAppeal(const TManual& record, const TBank* bank) {
  Appeal appeal;
  appeal.host = record.ReadInteger("Info", "Host", 0);
  appeal.user = record.ReadInteger("Info", "User", 0);
  appeal.subject = record.ReadInteger("Bank", "Subject", 0);
  appeal.comment = Utf8FromCp1251(record.ReadString("Bank", "Comment", ""));
  appeal.name = Utf8FromCp1251(record.ReadString("Formular", "Fio", ""));
  // An empty or absent ExtraTime leaves extra_ms unset, so the outputs leave the line out.
  if (!record.ReadString("Info", "ExtraTime", "").empty())
    appeal.extra_ms = RecordedExtraMs(record);
  const int clips = record.ReadInteger("Info", "Clip", 0);
  for (int clip = 1; clip <= clips; ++clip)
    if (!record.ReadString(ClipSection(clip), "Task", "").empty())
      appeal.rows.push_back(ReadRow(record, clip));
  // The sort is stable, so rows that share a position keep their clip order, the order of last
  // showing.
  std::stable_sort(appeal.rows.begin(), appeal.rows.end(),
                   [](const AppealRow& a, const AppealRow& b) { return a.position < b.position; });
  appeal.score = ReadScore(record);
  for (const std::string& event : EventsOf(record)) appeal.events.push_back(Utf8FromCp1251(event));
  for (const AppealRow& row : appeal.rows) {
    appeal.score.rows_correct += row.correct;
    appeal.score.rows_points += row.points;
  }
  if (bank) {
    CheckSameBank(record, *bank);
    Replay(record, *bank, appeal);
    appeal.replayed = true;
  }
  return appeal;
}

std::string PositionsWhere(const Appeal& appeal, bool (*flagged)(const AppealRow&)) {
  std::string positions;
  for (const AppealRow& row : appeal.rows)
    if (flagged(row)) positions += (positions.empty() ? "" : ", ") + std::to_string(row.position);
  return positions;
}

// Comparing an optional with false holds only when it has a value. Without a bank VariantByRule is
// unset, so no row is flagged.
bool OffRule(const AppealRow& row) {
  return row.VariantByRule() == false;
}

bool KeyDiffers(const AppealRow& row) {
  return row.bank_key.has_value();
}

bool ScoredOtherwise(const AppealRow& row) {
  return row.ScoredOtherwiseToday();
}

}  // namespace kvizor::tool
