#pragma once
// Item analysis of a bank: the facts of each session's protocol record, and
// the figures of every bank computed from them.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "authors/item_analysis.h"
#include "storage/manual.h"

namespace kvizor::tool {

// One task clip of a session record. Texts are UTF-8.
struct ClipFacts {
  int task = 0;
  int variant = 0;
  double comp = 0;
  bool text_answer = false;  // answered in the edit, not by buttons
  int options = 0;           // buttons offered, for the choice modes
  double time_s = 0;
  std::string response;
};

struct SessionFacts {
  std::string subject, comment;  // UTF-8; together they name the bank
  int task_count = 0;            // the bank's Counter
  double total = 0;              // "Mark" of the highest clip
  double score = 0;              // "Ball" of the highest clip
  bool extra_time = false;       // the participant had extra time
  std::vector<ClipFacts> clips;  // the task clips, 1.. [Info] Clip
};

SessionFacts ReadSessionFacts(TManual& store);

struct VariantStats {
  int variant = 0;
  int presented = 0;
  std::optional<double> facility;
};

struct TaskStats {
  int task = 0;
  int presented = 0;
  std::optional<double> facility, sd, discrimination, mean_time_s;
  bool text_answer = false;
  std::vector<VariantStats> variants;
  std::vector<ResponseCount> responses;
};

struct BankStats {
  std::string subject, comment;
  int sessions = 0;
  int extra_time_sessions = 0;  // of them with the participant's extra time
  double score_mean = 0, score_median = 0, score_sd = 0;
  std::array<int, 10> histogram{};
  std::optional<double> alpha, sem;
  std::vector<TaskStats> tasks;
};

// One analysis per bank, in order of subject and comment. Only sessions with
// at least one task clip count.
std::vector<BankStats> AnalyseBanks(const std::vector<SessionFacts>& sessions);

// Why an author should look at a task (UTF-8), or nothing: facility under 20
// or over 90, discrimination under 0.2, an option nobody chose.
std::vector<std::string> TaskConcerns(const TaskStats& task);

}  // namespace kvizor::tool
