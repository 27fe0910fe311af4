#pragma once
// Small test banks written as bank sources and built by kvizor-tool into the
// folder beside the running program, where the login looks for them.
#include <filesystem>
#include <string>
#include <vector>

namespace kvizor::e2e {

struct VariantSource {
  int sort = 0;        // 0 one button, 1 several buttons, 2 typed text
  int type = 0;        // buttons: 1 two, 2 three, 4 four, 0 five; text: admitted characters
  std::string answer;  // UTF-8
};

struct TaskSource {
  int weight = 1;
  std::vector<VariantSource> variants;
};

struct BankSource {
  std::string name;      // file name without ".tst"
  std::string password;  // Latin letters and digits
  int subject = 7;
  std::string comment = "07 Проверка станции";
  int formular = 0, question = 0;
  int exchange = 0, progress = 0;  // shuffled order; free navigation
  int maxi_time = 0, mini_task = 0;
  int raw_score = 1, fin_score = 1;
  std::vector<TaskSource> tasks;
};

// Three tasks, one of each answer kind: one button, several buttons, text.
std::vector<TaskSource> MixedTasks();

// The source text of the bank (UTF-8).
std::string BankIni(const BankSource& bank);

// The folder the login lists banks from.
std::filesystem::path StationDir();

// Builds the bank beside the running program; returns its path. Fails the
// calling test through the returned empty path when the tool refuses.
std::filesystem::path BuildBank(const BankSource& bank);

}  // namespace kvizor::e2e
