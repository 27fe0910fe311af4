/*
 * Replays the scoring of a recorded session with the keys of another bank. StructureDifference
 * first proves that the bank matches the record in everything the record can show, and
 * RescoreSession throws if it does not. The responses are then copied to a scratch log, the bank's
 * keys replace the recorded ones, and the station's scoring fills in the results, which are
 * compared with the untouched record. AdaptiveNote and ChangedList put the outcome into words.
 * Clips, positions, tasks and variants are numbered from 1, so vector lookups subtract one.
 */
#include "common/rescore_session.h"

#include <algorithm>

#include "common/cli.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "testwindow/clip_log.h"
#include "testwindow/scoring.h"
#include "testwindow/task_order.h"

namespace kvizor::tool {
namespace {

// One clip of the log that the result window counted.
struct ShownClip {
  int clip = 0, position = 0, task = 0, variant = 0;
};

// The clip the result window reads: the newest, unless the task on screen
// was never scored.
int ResultClip(const TManual& record) {
  // With Clip 5 and no Ball stored in clip 5 the result is 4; with Clip 1 unscored it is 0, which
  // callers take as no result at all. Only one step back is made, and a negative number is raised
  // to 0.
  int clip = record.ReadInteger("Info", "Clip", 0);
  if (clip > 0 && record.ReadString(ClipSection(clip), "Ball", "").empty()) --clip;
  return std::max(clip, 0);
}

// Collects clips 1 to `last` that name a task and orders them by the position in "Link". The
// stable sort keeps clips with equal positions in log order, so the first difference reported does
// not vary between runs.
std::vector<ShownClip> ShownClips(const TManual& record, int last) {
  std::vector<ShownClip> shown;
  for (int clip = 1; clip <= last; ++clip) {
    const std::string section = ClipSection(clip);
    if (record.ReadString(section, "Task", "").empty()) continue;
    shown.push_back({clip, record.ReadInteger(section, "Link", 0),
                     record.ReadInteger(section, "Task", 0),
                     record.ReadInteger(section, "Ques", 0)});
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const ShownClip& a, const ShownClip& b) { return a.position < b.position; });
  return shown;
}

std::string Differs(const std::string& what, long long in_record, long long in_bank) {
  if (in_record == in_bank) return "";
  return what + ": в протоколе " + std::to_string(in_record) + ", в банке " +
         std::to_string(in_bank);
}

// The comment matters only through the markers that switch on a conversion
// table; its wording may be corrected along with the keys.
std::string MarkerDifference(const std::string& record_comment, const std::string& bank_comment) {
  // The markers are turned into CP1251 because both comments are searched as raw CP1251 bytes; the
  // marker goes back to UTF-8 only for the message.
  for (const std::string& marker : {"11 кл. (абитур.)"_cp, "(ЛУМ-2002)"_cp}) {
    const bool in_record = record_comment.find(marker) != std::string::npos;
    const bool in_bank = bank_comment.find(marker) != std::string::npos;
    if (in_record != in_bank)
      return "пометка «" + Utf8FromCp1251(marker) + "» в комментарии: в протоколе " +
             (in_record ? "есть" : "нет") + ", в банке " + (in_bank ? "есть" : "нет");
  }
  return "";
}

std::string SessionDifference(const TManual& record, const TBank& bank) {
  // The whole list is built before the loop starts, so all four comparisons run; their order
  // decides only which difference is named.
  for (std::string difference :
       {Differs("предмет (Subject)", record.ReadInteger("Bank", "Subject", 0), bank.Subject),
        Differs("число заданий (Counter)", record.ReadInteger("Bank", "Counter", 0), bank.Counter),
        Differs("порядок заданий (Exchange)", record.ReadInteger("Test", "Exchange", 0),
                bank.Exchange),
        MarkerDifference(record.ReadString("Bank", "Comment", ""), bank.Comment)})
    if (!difference.empty()) return difference;
  return "";
}

std::string FirstOf(const std::string& prefix, std::initializer_list<std::string> differences) {
  for (const std::string& difference : differences)
    if (!difference.empty()) return prefix + difference;
  return "";
}

std::string Where(const ShownClip& shown, bool variant) {
  return "позиция " + std::to_string(shown.position) + ", задание " + std::to_string(shown.task) +
         (variant ? ", вариант " + std::to_string(shown.variant) : "") + ": ";
}

// What the record copied of the task and the variant shown.
std::string ShownDifference(const TManual& record, const TBank& bank, const ShownClip& shown) {
  const std::string section = ClipSection(shown.clip);
  const auto stored = [&](const char* key) { return record.ReadInteger(section, key, 0); };
  // Both numbers come from the record, so each is checked against the bank before it is used as an
  // index. The variant can be checked only after the task has been found.
  if (shown.task < 1 || shown.task > static_cast<int>(bank.Tasks.size()))
    return Where(shown, false) + "такого задания в банке нет";
  const TTask& task = *bank.Tasks[shown.task - 1];
  // These three belong to the task as a whole, so the message leaves out the variant. They come
  // before the variant check so that a changed variant count is named as such, not as a missing
  // variant.
  if (std::string difference =
          FirstOf(Where(shown, false),
                  {Differs("правило выбора варианта (Choice)", stored("Choice"), task.Choice),
                   Differs("вес (Weight)", stored("Weight"), task.Weight),
                   Differs("число вариантов (Number)", stored("Number"), task.Number)});
      !difference.empty())
    return difference;
  if (shown.variant < 1 || shown.variant > static_cast<int>(task.Variants.size()))
    return Where(shown, true) + "такого варианта в банке нет";
  const TQues& variant = *task.Variants[shown.variant - 1];
  return FirstOf(Where(shown, true),
                 {Differs("вид ответа (SortID)", stored("SortID"), variant.SortID),
                  Differs("варианты ответа (TypeID)", stored("TypeID"), variant.TypeID),
                  Differs("стоимость (Param0)", stored("Param0"), variant.Param0)});
}

// The plan's maximum points, which sum the planned worth of every task, the
// tasks never reached included. Asked after every shown task, whose own
// difference says more.
std::string PlanDifference(const TManual& record, const std::vector<PlanRow>& plan,
                           const ShownClip& shown) {
  const std::string section = ClipSection(shown.clip);
  // A position outside the plan is compared with a default row instead of being read past the
  // vector's ends.
  const PlanRow planned = shown.position >= 1 && shown.position <= static_cast<int>(plan.size())
                              ? plan[shown.position - 1]
                              : PlanRow{};
  return FirstOf(Where(shown, false),
                 {Differs("максимум баллов до этой позиции (TopB)",
                          record.ReadInteger(section, "TopB", 0), planned.TopB),
                  Differs("максимум баллов за тест (MaxB)", record.ReadInteger(section, "MaxB", 0),
                          planned.MaxB)});
}

std::string PositionList(const std::vector<int>& positions) {
  std::string list;
  for (const int position : positions)
    list += (list.empty() ? "" : ", ") + std::to_string(position);
  return list;
}

}  // namespace

std::string StructureDifference(const TManual& record, const TBank& bank) {
  if (std::string difference = SessionDifference(record, bank); !difference.empty())
    return difference;
  // TopB follows the examinee's own order of tasks.
  const std::vector<PlanRow> plan =
      TaskOrder(bank, record.ReadInteger("Info", "Host", 0), record.ReadInteger("Info", "User", 0))
          .PlanAll();
  const std::vector<ShownClip> shown = ShownClips(record, ResultClip(record));
  // Two separate passes matter here. If the weight of the task at position 7 was changed, MaxB
  // would already differ at position 1; checking every task first names the weight at position 7
  // instead.
  for (const ShownClip& clip : shown)
    if (std::string difference = ShownDifference(record, bank, clip); !difference.empty())
      return difference;
  for (const ShownClip& clip : shown)
    if (std::string difference = PlanDifference(record, plan, clip); !difference.empty())
      return difference;
  return "";
}

RescoredSession RescoreSession(const TManual& record, const TBank& bank) {
  // Must come first: the lookups by task and variant below have no range checks of their own and
  // rely on every shown clip having passed them here.
  if (const std::string difference = StructureDifference(record, bank); !difference.empty())
    throw Failure(
        "Банк устроен не так, как тот, на котором шёл сеанс (исправленный банк может "
        "отличаться только ключами): " +
        difference + ".");
  RescoredSession session;
  session.host = record.ReadInteger("Info", "Host", 0);
  session.user = record.ReadInteger("Info", "User", 0);
  session.name = Utf8FromCp1251(record.ReadString("Formular", "Fio", ""));
  const int last = ResultClip(record);
  const std::vector<ShownClip> shown = ShownClips(record, last);

  // The station's scoring runs on a scratch log holding what it reads: the
  // record's responses, weights and worths with the bank's keys.
  TManual scratch;
  // Every clip up to the last is copied, even one that names no task and is therefore absent from
  // `shown`. A key the record lacks is written as an empty string.
  for (int clip = 1; clip <= last; ++clip) {
    const std::string section = ClipSection(clip);
    for (const char* key : {"Answer", "Resp", "Weight", "Param0", "MaxB"})
      scratch.WriteString(section, key, record.ReadString(section, key, ""));
  }
  // Runs after the copy, so that the bank's key overwrites the recorded Answer. In the other order
  // the session would be scored with its old keys again.
  for (const ShownClip& clip : shown)
    scratch.WriteString(ClipSection(clip.clip), "Answer",
                        bank.Tasks[clip.task - 1]->Variants[clip.variant - 1]->Answer);
  // Scoring starts only when every key is in place and goes in log order, since the adaptive step
  // below reads the Mark of the clip before and the totals come from the last clip alone.
  for (int clip = 1; clip <= last; ++clip) ScoreClip(scratch, bank, clip);

  const auto totals = [&](const TManual& log) {
    const std::string section = ClipSection(last);
    return SessionTotals{log.ReadInteger(section, "Mark", 0), log.ReadInteger(section, "OurB", 0),
                         log.ReadInteger(section, "Ball", 0)};
  };
  // With no scored clip there is no section to read, and the totals and the maximum keep their
  // zeros.
  if (last > 0) {
    session.before = totals(record);
    session.after = totals(scratch);
    session.maximum = record.ReadInteger(ClipSection(last), "MaxB", 0);
  }

  const TaskOrder order(bank, session.host, session.user);
  for (const ShownClip& clip : shown) {
    const std::string section = ClipSection(clip.clip);
    // Only the value 1 counts as correct; a missing Comp reads as 0 and so as wrong, in the record
    // and in the scratch log alike.
    const bool was = record.ReadInteger(section, "Comp", 0) == 1;
    const bool now = scratch.ReadInteger(section, "Comp", 0) == 1;
    if (was != now)
      session.changed.push_back({clip.position, clip.task, clip.variant, was, now,
                                 Utf8FromCp1251(record.ReadString(section, "Answer", "")),
                                 Utf8FromCp1251(scratch.ReadString(section, "Answer", ""))});
    if (record.ReadInteger(section, "Choice", 0) == kChoiceAdaptive) {
      // The successes are taken from the scratch log, not the record, because the question is
      // where the rule would lead after the corrected scoring. For clip 4 this is the Mark of clip
      // 3.
      const int before = scratch.ReadInteger(ClipSection(clip.clip - 1), "Mark", 0);
      session.adaptive.push_back({clip.position, clip.task, clip.variant,
                                  order.AdaptiveVariant(clip.task, clip.clip, before) + 1});
    }
  }
  return session;
}

// For positions 2 and 5, where the rule now gives variant 3 at position 5 but 1 was shown, the
// note lists "2, 5" in the plural form and adds one clause for position 5. Positions where the
// rule still agrees add nothing.
std::string AdaptiveNote(const RescoredSession& session) {
  if (session.adaptive.empty()) return "";
  std::vector<int> positions;
  std::string moved;
  for (const AdaptivePosition& position : session.adaptive) {
    positions.push_back(position.position);
    if (position.rule_variant != position.variant)
      moved += "; с пересчитанными ответами правило дало бы на позиции " +
               std::to_string(position.position) + " вариант " +
               std::to_string(position.rule_variant) + ", а показан " +
               std::to_string(position.variant);
  }
  const bool one = positions.size() == 1;
  return std::string("адаптивное: ") + (one ? "позиция " : "позиции ") + PositionList(positions) +
         (one ? " оценена" : " оценены") + " на показанных вариантах" + moved;
}

std::string ChangedList(const RescoredSession& session) {
  if (session.changed.empty()) return "нет";
  std::string list;
  for (const ChangedPosition& position : session.changed)
    list += (list.empty() ? "" : ", ") + std::to_string(position.position) + " (" +
            (position.was_correct ? "верно → неверно" : "неверно → верно") + ")";
  return list;
}

}  // namespace kvizor::tool
