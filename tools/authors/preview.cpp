// preview: a bank's tasks and variants as the station draws them, on one
// page, with the warnings bank-build would give.
#include <cstdio>

#include "authors/answer_rules.h"
#include "authors/bank_warnings.h"
#include "authors/preview_model.h"
#include "common/cli.h"
#include "common/commands.h"
#include "common/load_problem.h"
#include "platform/cp1251.h"
#include "testwindow/task_order.h"

namespace kvizor::tool {

namespace {

void Add(std::vector<std::string>& warnings, const std::optional<std::string>& warning) {
  if (warning) warnings.push_back(*warning);
}

// Adds the problem or the size warning, not both: the size is judged only for a picture without a
// problem.
void CheckPicture(const PagePicture& picture, std::vector<std::string>& warnings) {
  if (!picture.problem.empty()) warnings.push_back(picture.problem);
  if (picture.problem.empty()) Add(warnings, ViewWarning(picture.width, picture.height));
}

// The result points at `ques` inside the bank rather than copying it, so the bank must outlive the
// preview.
PreviewVariant VariantOf(TBank& bank, const std::string& path, TQues& ques, int number) {
  PreviewVariant variant{.number = number, .ques = &ques};
  if (bank.LoadQues(path, ques)) {
    variant.picture = DrawAsStation(ques.Picture.bytes);
  } else {
    variant.picture.problem = "рисунок не читается из файла банка";
  }
  // The picture bytes are dropped once drawn, so the loaded pictures of a whole bank do not pile
  // up in memory. This must stay after DrawAsStation; the answer fields read below and by the page
  // are untouched.
  ques.Picture = {};
  CheckPicture(variant.picture, variant.warnings);
  if (const auto problem = AnswerProblem(ques.Answer, ques.SortID, ques.TypeID))
    variant.warnings.push_back(Utf8FromCp1251(*problem));
  return variant;
}

// Fills the preview with pointers to the bank and its tasks, and loads each variant's picture from
// `path` on the way, which is why the bank is not const.
Preview PreviewOf(TBank& bank, const std::string& path) {
  Preview preview{.bank = &bank};
  if (const std::string problem = BankServiceProblem(bank); !problem.empty())
    preview.warnings.push_back(Utf8FromCp1251(problem));
  Add(preview.warnings, MaxiTimeWarning(bank.MaxiTime));
  if (!bank.Director.empty()) {
    preview.instruction = DrawAsStation(bank.Director);
    // Collected apart from the bank's warnings so that each can get its prefix.
    std::vector<std::string> instruction;
    CheckPicture(preview.instruction, instruction);
    for (const std::string& warning : instruction)
      preview.warnings.push_back("Инструкция: " + warning);
  }
  for (std::size_t t = 0; t < bank.Tasks.size(); ++t) {
    TTask& task = *bank.Tasks[t];
    PreviewTask shown{.number = static_cast<int>(t + 1), .task = &task};
    for (std::size_t v = 0; v < task.Variants.size(); ++v)
      shown.variants.push_back(VariantOf(bank, path, *task.Variants[v], static_cast<int>(v + 1)));
    preview.tasks.push_back(std::move(shown));
  }
  return preview;
}

// Each non-empty problem adds one: an unshown instruction and two unshown variants give 3.
int UnshownPictures(const Preview& preview) {
  int count = !preview.instruction.problem.empty();
  for (const PreviewTask& task : preview.tasks)
    for (const PreviewVariant& variant : task.variants) count += !variant.picture.problem.empty();
  return count;
}

}  // namespace

// The bank's own warnings come first, then those of the variants in task order, each prefixed with
// its task and variant number. The page and the command line both take their list from here.
std::vector<std::string> Preview::AllWarnings() const {
  std::vector<std::string> all = warnings;
  for (const PreviewTask& task : tasks)
    for (const PreviewVariant& variant : task.variants)
      for (const std::string& warning : variant.warnings)
        all.push_back("Задание " + std::to_string(task.number) + ", вариант " +
                      std::to_string(variant.number) + ": " + warning);
  return all;
}

int RunPreview(const Arguments& argv) {
  const Args args(argv, {.valued = {"password", "html"}, .min_positional = 1, .max_positional = 1});
  const std::string& path = args.Positional()[0];
  const std::string page_path = args.Required("html");
  TBank bank;
  OpenBank(bank, path, args.Required("password"));
  const Preview preview = PreviewOf(bank, path);
  // The page is written before a Failure is thrown for unshown pictures, so the author can open it
  // and see which ones they are.
  WriteOutputFile(page_path, PreviewHtml(preview));
  for (const std::string& warning : preview.AllWarnings())
    std::fprintf(stderr, "Предупреждение: %s\n", warning.c_str());
  if (const int unshown = UnshownPictures(preview); unshown > 0)
    throw Failure("Станция не сможет показать рисунков: " + std::to_string(unshown) + ".");
  return 0;
}

}  // namespace kvizor::tool
