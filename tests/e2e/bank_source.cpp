/*
 * Turns a BankSource description into a bank file that a test can log in to. BuildBank has BankIni
 * render the description as INI text, puts it into a scratch folder that lives for that call
 * alone, and runs the tool to pack the folder into the finished file. MixedTasks supplies ready
 * content for callers.
 */
#include "bank_source.h"

#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "run_program.h"
#include "support/scratch_dir.h"

namespace kvizor::e2e {

namespace fs = std::filesystem;

// Each entry gives the weight, then the variants as sort, type and answer: the second task has
// weight 1 and several buttons out of five, with the answer 13.
std::vector<TaskSource> MixedTasks() {
  return {{1, {{0, 4, "2"}}}, {1, {{1, 0, "13"}}}, {1, {{2, 4, "56"}}}};
}

// Values go in unescaped, so each must fit on one line; the instruction's line break is written as
// a backslash and an n for that reason.
std::string BankIni(const BankSource& bank) {
  std::ostringstream ini;
  ini << "[Bank]\nSubject=" << bank.subject << "\nComment=" << bank.comment << "\n";
  ini << "[Test]\nPassWord=" << bank.password << "\nFormular=" << bank.formular
      << "\nQuestion=" << bank.question << "\nExchange=" << bank.exchange
      << "\nProgress=" << bank.progress << "\nMaxiTime=" << bank.maxi_time
      << "\nMiniTask=" << bank.mini_task << "\nRawScore=" << bank.raw_score
      << "\nFinScore=" << bank.fin_score << "\nText=Инструкция.\\nОтвечайте по порядку.\n";
  // Sections count from 1 while the indexes start at 0: t = 0 and v = 0 give Task_001 and
  // Ques_001_001.
  for (std::size_t t = 0; t < bank.tasks.size(); ++t) {
    char task[24];
    std::snprintf(task, sizeof task, "%03d", static_cast<int>(t + 1));
    ini << "[Task_" << task << "]\nWeight=" << bank.tasks[t].weight << "\n";
    const auto& variants = bank.tasks[t].variants;
    for (std::size_t v = 0; v < variants.size(); ++v) {
      char ques[48];
      std::snprintf(ques, sizeof ques, "%s_%03d", task, static_cast<int>(v + 1));
      ini << "[Ques_" << ques << "]\nSortID=" << variants[v].sort << "\nTypeID=" << variants[v].type
          << "\nAnswer=" << variants[v].answer << "\nText=Задание " << t + 1 << ", вариант "
          << v + 1 << ".\n";
    }
  }
  return ini.str();
}

fs::path StationDir() {
  return fs::path(ProgramDir());
}

fs::path BuildBank(const BankSource& bank) {
  const testing::ScratchDir source;
  source.WriteFile("bank.ini", BankIni(bank));
  const fs::path target = StationDir() / (bank.name + ".tst");
  const ProgramRun run =
      RunProgram({KVIZOR_TOOL, "bank-build", source.Root().string(), target.string()});
  if (run.exit_code != 0) {
    std::fprintf(stderr, "bank-build failed for %s: %s\n", bank.name.c_str(), run.output.c_str());
    return {};
  }
  return target;
}

}  // namespace kvizor::e2e
