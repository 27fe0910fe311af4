// report: item analysis of the banks behind a folder of protocol files, for
// bank authors.
#include <algorithm>
#include <cstdio>

#include "authors/report_json.h"
#include "authors/report_model.h"
#include "authors/report_thumbnails.h"
#include "common/cli.h"
#include "common/commands.h"
#include "common/protocol_file.h"

namespace kvizor::tool {

namespace {

struct Folder {
  std::vector<SessionFacts> sessions;
  std::vector<SkippedFile> skipped;
};

// One unreadable file does not stop the report: its name and reason go to the skipped list and the
// loop moves on. Each file gets a fresh store, so no value of one session can show through in
// another.
Folder ReadFolder(const std::string& folder) {
  Folder read;
  for (const auto& path : ProtocolFiles(folder)) {
    TManual store;
    try {
      ReadProtocolFile(path.string(), store);
    } catch (const Failure& failure) {
      read.skipped.push_back({path.filename().string(), ReasonOf(failure)});
      continue;
    }
    read.sessions.push_back(ReadSessionFacts(store));
  }
  return read;
}

}  // namespace

int RunReport(const Arguments& argv) {
  const Args args(argv, {.valued = {"html", "bank", "password"},
                         .switches = {"json"},
                         .min_positional = 1,
                         .max_positional = 1});
  const auto html = args.Value("html");
  // The two sides are equal when both outputs are asked for or neither is.
  if (args.Has("json") == html.has_value()) throw UsageError("нужен ровно один из --json и --html");
  const auto bank = args.Value("bank");
  if (bank && html == std::nullopt) throw UsageError("--bank бывает только с --html");
  // The password is required only along with a bank. The empty Thumbnails makes ReportHtml leave
  // out the picture column.
  const Thumbnails thumbnails =
      bank ? TaskThumbnails(*bank, args.Required("password")) : Thumbnails{};
  const Folder folder = ReadFolder(args.Positional()[0]);
  const auto banks = AnalyseBanks(folder.sessions);
  if (!html) {
    // The JSON has stdout to itself; the closing count is printed only when the report goes to a
    // file.
    std::fputs(ReportJson(banks, folder.skipped).c_str(), stdout);
    return 0;
  }
  // Subject and comment together identify a bank, the same pair AnalyseBanks groups by. A bank
  // that matches none only brings a message on stderr, and the page is still written.
  if (bank && std::none_of(banks.begin(), banks.end(), [&](const BankStats& analysed) {
        return analysed.subject == thumbnails.subject && analysed.comment == thumbnails.comment;
      }))
    std::fprintf(stderr, "Банк %s не встречается в протоколах папки: рисунков не будет.\n",
                 bank->c_str());
  WriteOutputFile(*html, ReportHtml(banks, folder.skipped, thumbnails));
  std::printf("Банков: %zu, пропущено файлов: %zu, записано в %s\n", banks.size(),
              folder.skipped.size(), html->c_str());
  return 0;
}

}  // namespace kvizor::tool
