#pragma once
// The subcommands of kvizor-tool. Each takes its own arguments (after the
// subcommand name) and returns the exit code; failures are thrown as
// UsageError or Failure (cli.h).
#include <string>
#include <vector>

namespace kvizor::tool {

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;  // full --help text
  int (*run)(const Arguments&);
};

int RunBankBuild(const Arguments& args);
int RunBankInfo(const Arguments& args);
int RunBankUnpack(const Arguments& args);
int RunProtocolShow(const Arguments& args);
int RunTrailerAdd(const Arguments& args);
int RunTrailerCheck(const Arguments& args);
int RunDigest(const Arguments& args);
int RunPlan(const Arguments& args);
int RunResults(const Arguments& args);
int RunReport(const Arguments& args);
int RunWatch(const Arguments& args);
int RunRestoreShadows(const Arguments& args);
int RunAppeal(const Arguments& args);
int RunRescore(const Arguments& args);
int RunPreview(const Arguments& args);
int RunImport(const Arguments& args);

// The texts of --help, made from the manual page's source
// (packaging/man/kvizor-tool.txt) when the tool is built: the overview and
// each command's usage.
extern const char kOverview[];
extern const char kBankBuildUsage[];
extern const char kBankInfoUsage[];
extern const char kBankUnpackUsage[];
extern const char kProtocolShowUsage[];
extern const char kTrailerAddUsage[];
extern const char kTrailerCheckUsage[];
extern const char kDigestUsage[];
extern const char kPlanUsage[];
extern const char kResultsUsage[];
extern const char kReportUsage[];
extern const char kWatchUsage[];
extern const char kRestoreShadowsUsage[];
extern const char kAppealUsage[];
extern const char kRescoreUsage[];
extern const char kPreviewUsage[];
extern const char kImportUsage[];

}  // namespace kvizor::tool
