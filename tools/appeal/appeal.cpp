// appeal: one session's record laid out for an appeal commission, and with
// the bank its variants checked against the station's rule.
#include <cstdio>
#include <memory>
#include <optional>

#include "appeal/appeal_output.h"
#include "common/cli.h"
#include "common/commands.h"
#include "common/load_problem.h"
#include "common/page_picture.h"
#include "common/protocol_file.h"
#include "storage/bank.h"

namespace kvizor::tool {

namespace {

constexpr int kOffRule = 3;
constexpr int kKeyDiffers = 4;

// The picture of every variant the examinee met, as the station draws it.
AppealPictures PicturesOf(const Appeal& appeal, TBank& bank, const std::string& path) {
  AppealPictures pictures;
  for (const AppealRow& row : appeal.rows) {
    const std::pair key{row.task, row.variant};
    if (row.task < 1 || row.task > static_cast<int>(bank.Tasks.size())) continue;
    TTask& task = *bank.Tasks[row.task - 1];
    if (row.variant < 1 || row.variant > static_cast<int>(task.Variants.size())) continue;
    TQues& variant = *task.Variants[row.variant - 1];
    if (!bank.LoadQues(path, variant)) {
      pictures.problems[key] = "рисунок не читается из файла банка";
      continue;
    }
    const PagePicture shown = DrawAsStation(variant.Picture.bytes);
    variant.Picture = {};
    if (shown.uri.empty())
      pictures.problems[key] = shown.problem;
    else
      pictures.uris[key] = shown.uri;
  }
  return pictures;
}

}  // namespace

int RunAppeal(const Arguments& argv) {
  const Args args(argv, {.valued = {"bank", "password", "html"},
                         .switches = {"json"},
                         .min_positional = 1,
                         .max_positional = 1});
  if (args.Has("json") && args.Value("html")) throw UsageError("--json и --html вместе нельзя");
  if (args.Value("password") && !args.Value("bank"))
    throw UsageError("--password нужен только вместе с --bank");
  TManual record;
  ReadProtocolFile(args.Positional()[0], record);
  std::unique_ptr<TBank> bank;
  const std::optional<std::string> bank_path = args.Value("bank");
  if (bank_path) {
    bank = std::make_unique<TBank>();
    OpenBank(*bank, *bank_path, args.Required("password"));
  }
  const Appeal appeal = ReadAppeal(record, bank.get());
  if (const auto page = args.Value("html")) {
    const AppealPictures pictures = bank ? PicturesOf(appeal, *bank, *bank_path) : AppealPictures();
    WriteOutputFile(*page, AppealHtml(appeal, pictures));
  } else {
    const std::string text = args.Has("json") ? AppealJson(appeal) : AppealText(appeal);
    std::fputs(text.c_str(), stdout);
  }
  // Said apart from the output, so that a page or JSON written for someone
  // else still leaves the reason of the exit code on the terminal. A variant
  // off the rule outweighs a key: the session itself went wrong.
  struct Outcome {
    bool (*flagged)(const AppealRow&);
    const char* notice;
    int code;
  };
  for (const Outcome& outcome :
       {Outcome{OffRule, kOffRuleNotice, kOffRule}, Outcome{KeyDiffers, kKeyNotice, kKeyDiffers}}) {
    const std::string positions = PositionsWhere(appeal, outcome.flagged);
    if (positions.empty()) continue;
    std::fprintf(stderr, "%s%s.\n", outcome.notice, positions.c_str());
    return outcome.code;
  }
  return 0;
}

}  // namespace kvizor::tool
