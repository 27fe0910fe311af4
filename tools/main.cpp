// kvizor-tool: builds and inspects test banks and protocol files.
#include <cstdio>
#include <exception>
#include <iterator>
#include <new>
#include <string>

#include "common/cli.h"
#include "common/commands.h"
#include "platform/cp1251.h"
#include "platform/errors.h"

namespace kvizor::tool {
namespace {

// Adding a command takes one row here: the name is matched exactly, and the usage text serves both
// its help and its usage errors.
const Command kCommands[] = {
    {"bank-build", kBankBuildUsage, RunBankBuild},
    {"bank-info", kBankInfoUsage, RunBankInfo},
    {"bank-unpack", kBankUnpackUsage, RunBankUnpack},
    {"import", kImportUsage, RunImport},
    {"protocol-show", kProtocolShowUsage, RunProtocolShow},
    {"results", kResultsUsage, RunResults},
    {"watch", kWatchUsage, RunWatch},
    {"restore-shadows", kRestoreShadowsUsage, RunRestoreShadows},
    {"report", kReportUsage, RunReport},
    {"plan", kPlanUsage, RunPlan},
    {"appeal", kAppealUsage, RunAppeal},
    {"rescore", kRescoreUsage, RunRescore},
    {"preview", kPreviewUsage, RunPreview},
    {"trailer-add", kTrailerAddUsage, RunTrailerAdd},
    {"trailer-check", kTrailerCheckUsage, RunTrailerCheck},
    {"digest", kDigestUsage, RunDigest},
};

void PrintOverview(std::FILE* to) {
  std::fputs(kOverview, to);
}

// The pointer stays valid for the whole run, as it points into the static table; null means no
// such name.
const Command* FindCommand(const std::string& name) {
  for (const Command& command : kCommands)
    if (name == command.name) return &command;
  return nullptr;
}

// Returns 0 for success or requested help and 2 for a wrong command line. Help goes to stdout,
// while an overview printed because of a mistake goes to stderr, so it does not mix with piped
// output.
int Dispatch(int argc, char** argv) {
  if (argc < 2) {
    PrintOverview(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintOverview(stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("kvizor-tool %s\n", KVIZOR_VERSION);
    return 0;
  }
  const Command* command = FindCommand(name);
  if (!command) {
    std::fprintf(stderr, "kvizor-tool: неизвестная команда %s\n\n", name.c_str());
    PrintOverview(stderr);
    return 2;
  }
  try {
    // The command sees only what follows its name: "digest md5 a.bin" passes {"md5", "a.bin"}.
    // With argc 2 the range is empty. Help and usage errors are caught here because the command's
    // usage text is known here; a Failure passes on to main.
    return command->run(Arguments(argv + 2, argv + argc));
  } catch (const HelpRequested&) {
    std::fputs(command->usage, stdout);
    return 0;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kvizor-tool %s: %s\n\n%s", command->name, error.what(), command->usage);
    return 2;
  }
}

}  // namespace
}  // namespace kvizor::tool

int main(int argc, char** argv) {
  using namespace kvizor;
  // The handlers go from the particular to the general: bad_alloc derives from std::exception and
  // would never be reached after it.
  try {
    return tool::Dispatch(argc, argv);
  } catch (const tool::Failure& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
  } catch (const KvizorError& error) {
    // This message is in CP1251, unlike the UTF-8 of a Failure, and needs converting before it is
    // printed.
    std::fprintf(stderr, "%s\n", Utf8FromCp1251(error.Message()).c_str());
  } catch (const std::bad_alloc&) {
    std::fputs("kvizor-tool: не хватает памяти.\n", stderr);
  } catch (const std::exception&) {
    // The library's own text ("basic_string::_M_create" and the like) would
    // tell the user nothing.
    std::fputs("kvizor-tool: внутренняя ошибка программы.\n", stderr);
  }
  return 1;
}
