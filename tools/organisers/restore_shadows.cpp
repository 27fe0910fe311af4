// restore-shadows: a station's shadow copies of protocol files back into
// the room's folder.
#include <cstdio>

#include "common/cli.h"
#include "common/commands.h"
#include "organisers/shadow_restore.h"
#include "storage/shadow_copy.h"

namespace kvizor::tool {

namespace {

const char* ActionWord(RestoreAction action) {
  switch (action) {
    case RestoreAction::kCopied:
      return "скопирован";
    case RestoreAction::kFailed:
      return "не записан";
    case RestoreAction::kLeft:
      break;
  }
  return "оставлен ";
}

}  // namespace

// Prints one line for each shadow copy, then the total and the source folder, which matters when
// that folder was worked out and not given.
int RunRestoreShadows(const Arguments& argv) {
  const Args args(
      argv,
      {.valued = {"from"}, .switches = {"missing"}, .min_positional = 1, .max_positional = 1});
  const std::string& folder = args.Positional()[0];
  // An explicit --from wins; otherwise the shadow folder is derived from the room's folder and the
  // shadow root.
  const std::string from = args.Value("from").value_or(ShadowFolderOf(folder, ShadowRoot()));
  int copied = 0, failed = 0;
  for (const RestoreLine& line :
       RestoreShadows(folder, from, args.Has("missing"), LinuxStationProcess())) {
    // The comparison adds 1 or 0, so copies that were left count in neither sum.
    copied += line.action == RestoreAction::kCopied;
    failed += line.action == RestoreAction::kFailed;
    std::printf("%s %s: %s\n", ActionWord(line.action), line.name.c_str(), line.reason.c_str());
  }
  std::printf("Скопировано: %d, из папки %s\n", copied, from.c_str());
  // A copy left alone is a normal outcome; a single failed write gives exit code 1, though the
  // other copies have been handled by then.
  return failed > 0 ? 1 : 0;
}

}  // namespace kvizor::tool
