/*
 * Turns protocol stores into the figures of the item analysis. ReadSessionFacts takes one
 * session's clips, total and score out of a store; AnalyseBanks then groups the sessions by bank
 * and works out each group task by task, followed by the reliability of the whole. TaskConcerns
 * reads the finished task figures and puts them into words. The groups hold pointers into the
 * caller's vector, so it must not change while AnalyseBanks runs.
 */
#include "authors/report_model.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/cp1251.h"
#include "shell/master.h"
#include "storage/extra_time.h"

namespace kvizor::tool {
namespace {

// Buttons of a choice variant from its type bits.
int OptionsOf(int type_bits) {
  // The lowest of the three bits decides: 6 has both 2 and 4 set and gives 3 buttons. With none of
  // them set there are 5.
  if (type_bits & 1) return 2;
  if (type_bits & 2) return 3;
  if (type_bits & 4) return 4;
  return 5;
}

ClipFacts ReadClip(TManual& store, const std::string& section) {
  ClipFacts clip;
  clip.task = store.ReadInteger(section, "Task", 0);
  clip.variant = store.ReadInteger(section, "Ques", 0);
  clip.comp = store.ReadInteger(section, "Comp", 0);
  clip.text_answer = store.ReadInteger(section, "SortID", 0) == 2;
  // A text answer has no buttons; its 0 cannot raise the maximum that ResponsesOf takes.
  clip.options = clip.text_answer ? 0 : OptionsOf(store.ReadInteger(section, "TypeID", 0));
  // Dividing by 1000.0 keeps the fraction: a stored 1500 is 1.5, not 1.
  clip.time_s = store.ReadInteger(section, "Time", 0) / 1000.0;
  clip.response = Utf8FromCp1251(store.ReadString(section, "Resp", ""));
  return clip;
}

using Sessions = std::vector<const SessionFacts*>;

// The task's clip in a session, or nullptr.
const ClipFacts* ClipOf(const SessionFacts& session, int task) {
  // Should a task occur twice in a session, its first clip counts.
  for (const ClipFacts& clip : session.clips)
    if (clip.task == task) return &clip;
  return nullptr;
}

std::vector<VariantStats> VariantsOf(const std::vector<const ClipFacts*>& clips) {
  // The map puts the variants in rising order, and a variant gets an entry only with a first
  // value, so Facility is not called on an empty list.
  std::map<int, std::vector<double>> comps;
  for (const ClipFacts* clip : clips) comps[clip->variant].push_back(clip->comp);
  std::vector<VariantStats> variants;
  for (const auto& [variant, values] : comps)
    variants.push_back({variant, static_cast<int>(values.size()), Facility(values)});
  return variants;
}

std::vector<ResponseCount> ResponsesOf(const std::vector<const ClipFacts*>& clips, bool text) {
  std::vector<std::string> responses;
  int options = 0;
  for (const ClipFacts* clip : clips) {
    responses.push_back(clip->response);
    // Clips of one task can differ in their number of buttons; the largest is taken so that the
    // counts cover them all.
    options = std::max(options, clip->options);
  }
  return text ? TopTexts(responses) : OptionCounts(responses, options);
}

TaskStats AnalyseTask(const Sessions& sessions, int task) {
  TaskStats stats;
  stats.task = task;
  std::vector<const ClipFacts*> clips;
  // The lists grow together, one entry for each session that saw the task, so the same index means
  // the same session in comps and totals.
  std::vector<double> comps, totals, times;
  for (const SessionFacts* session : sessions) {
    const ClipFacts* clip = ClipOf(*session, task);
    if (!clip) continue;
    clips.push_back(clip);
    comps.push_back(clip->comp);
    totals.push_back(session->total);
    times.push_back(clip->time_s);
    // A single text answer makes the whole task count as a text one.
    stats.text_answer = stats.text_answer || clip->text_answer;
  }
  stats.presented = static_cast<int>(clips.size());
  // A task nobody saw keeps only its number and a zero count, and the statistics below are spared
  // empty input.
  if (clips.empty()) return stats;
  stats.facility = Facility(comps);
  stats.sd = StandardDeviation(comps);
  stats.discrimination = Discrimination(comps, totals);
  stats.mean_time_s = Mean(times);
  stats.variants = VariantsOf(clips);
  stats.responses = ResponsesOf(clips, stats.text_answer);
  return stats;
}

// Alpha and its standard error over the sessions that saw every task.
void AnalyseReliability(const Sessions& sessions, int task_count, BankStats& bank) {
  std::vector<std::vector<double>> comps;
  std::vector<double> totals;
  for (const SessionFacts* session : sessions) {
    std::vector<double> row;
    for (int task = 1; task <= task_count; ++task)
      if (const ClipFacts* clip = ClipOf(*session, task)) row.push_back(clip->comp);
    // A session that missed a task is dropped whole, so that all rows have the same length: with 3
    // tasks, a row of 2 is left out.
    if (static_cast<int>(row.size()) != task_count) continue;
    comps.push_back(std::move(row));
    totals.push_back(session->total);
  }
  bank.alpha = CronbachAlpha(comps, totals);
  bank.sem = StandardErrorOfMeasurement(StandardDeviation(totals), bank.alpha);
}

// Needs at least one session, as the names come from the first. AnalyseBanks ensures this by
// creating a group only when it adds a session to it.
BankStats AnalyseBank(const Sessions& sessions) {
  BankStats bank;
  bank.subject = sessions.front()->subject;
  bank.comment = sessions.front()->comment;
  bank.sessions = static_cast<int>(sessions.size());
  std::vector<double> scores;
  int task_count = 0;
  for (const SessionFacts* session : sessions) {
    scores.push_back(session->score);
    bank.extra_time_sessions += session->extra_time;
    // Sessions may record different task counts; the largest is used, so no task within any
    // session's count is passed over.
    task_count = std::max(task_count, session->task_count);
  }
  bank.score_mean = Mean(scores);
  bank.score_median = Median(scores);
  bank.score_sd = StandardDeviation(scores);
  bank.histogram = ScoreHistogram(scores);
  for (int task = 1; task <= task_count; ++task) bank.tasks.push_back(AnalyseTask(sessions, task));
  AnalyseReliability(sessions, task_count, bank);
  return bank;
}

}  // namespace

SessionFacts ReadSessionFacts(TManual& store) {
  SessionFacts session;
  session.subject = Utf8FromCp1251(store.ReadString("Bank", "Subject", ""));
  session.comment = Utf8FromCp1251(store.ReadString("Bank", "Comment", ""));
  session.task_count = store.ReadInteger("Bank", "Counter", 0);
  session.extra_time = RecordedExtraMs(store) > 0;
  const int last = store.ReadInteger("Info", "Clip", 0);
  for (int k = 1; k <= last; ++k) session.clips.push_back(ReadClip(store, ClipSection(k)));
  // The total and the score are taken from the last clip's section. With no clips there is no such
  // section, and both keep their defaults.
  if (last > 0) {
    session.total = store.ReadInteger(ClipSection(last), "Mark", 0);
    session.score = store.ReadInteger(ClipSection(last), "Ball", 0);
  }
  return session;
}

std::vector<BankStats> AnalyseBanks(const std::vector<SessionFacts>& sessions) {
  // Sorted by subject and then comment, which sets the order of banks in both reports. Sessions
  // without clips are left out, so a bank that has only such sessions does not appear.
  std::map<std::pair<std::string, std::string>, Sessions> by_bank;
  for (const SessionFacts& session : sessions)
    if (!session.clips.empty()) by_bank[{session.subject, session.comment}].push_back(&session);
  std::vector<BankStats> banks;
  for (const auto& [bank, members] : by_bank) banks.push_back(AnalyseBank(members));
  return banks;
}

// The limits are strict: a facility of exactly 20 or 90, or a discrimination of exactly 0.2,
// raises nothing, and neither does a missing figure.
std::vector<std::string> TaskConcerns(const TaskStats& task) {
  std::vector<std::string> concerns;
  if (task.facility && *task.facility < 20) concerns.push_back("слишком трудное");
  if (task.facility && *task.facility > 90) concerns.push_back("слишком лёгкое");
  if (task.discrimination && *task.discrimination < 0.2) concerns.push_back("слабо различает");
  // Only choices have options that can go unpicked. The empty response stands for no answer, so a
  // zero count there is no concern.
  if (!task.text_answer)
    for (const ResponseCount& option : task.responses)
      if (!option.response.empty() && option.count == 0) {
        concerns.push_back("вариант ответа " + option.response + " не выбран никем");
      }
  return concerns;
}

}  // namespace kvizor::tool
