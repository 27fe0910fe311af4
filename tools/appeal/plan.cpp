// plan: the order and variants one examinee gets, to reproduce their test.
#include <cstdio>

#include "common/cli.h"
#include "common/commands.h"
#include "common/load_problem.h"
#include "platform/cp1251.h"
#include "storage/bank.h"
#include "testwindow/task_order.h"

namespace kvizor::tool {

namespace {

// Host and user share one range, 1 to 999. Anything else, text included, ends in a UsageError that
// names the option.
std::int32_t Number(const Args& args, const char* option) {
  const auto value = ParseWholeNumber(args.Required(option), 1, 999);
  if (!value) throw UsageError(std::string("--") + option + " должен быть числом от 1 до 999");
  return static_cast<std::int32_t>(*value);
}

}  // namespace

int RunPlan(const Arguments& argv) {
  const Args args(argv, {.valued = {"password", "host", "user"},
                         .switches = {"json"},
                         .min_positional = 1,
                         .max_positional = 1});
  const std::string& path = args.Positional()[0];
  const std::string password = args.Required("password");
  // Both numbers are checked before the bank is opened, so a mistyped option is reported without
  // reading the file.
  const std::int32_t host = Number(args, "host");
  const std::int32_t user = Number(args, "user");
  TBank bank;
  OpenBank(bank, path, password);
  // The bank is tested before PlanTest uses it. The problem text is in CP1251 and is converted for
  // the message.
  if (const std::string problem = BankServiceProblem(bank); !problem.empty())
    throw Failure(Utf8FromCp1251(problem));
  const std::vector<PlanRow> rows = PlanTest(bank, host, user);
  const bool json = args.Has("json");
  std::printf(json ? "[" : "Позиция Задание Вариант  TopB  MaxB\n");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PlanRow& row = rows[i];
    // An adaptive task takes its variant from the correct answers given before it, as Replay does
    // for a recorded session. There are no answers here, so the table marks such rows to show that
    // the variant may differ in a real test. Tasks count from 1, hence the subtraction.
    const bool adaptive = bank.Tasks[row.Task - 1]->Choice == kChoiceAdaptive;
    if (json)
      std::printf(
          "%s\n {\"position\": %zu, \"task\": %d, \"variant\": %d, \"TopB\": %d, \"MaxB\": %d}",
          i ? "," : "", i + 1, row.Task, row.Ques, row.TopB, row.MaxB);
    else
      std::printf("%7zu %7d %7d %5d %5d%s\n", i + 1, row.Task, row.Ques, row.TopB, row.MaxB,
                  adaptive ? "  (адаптивное)" : "");
  }
  // Without rows the opening bracket is closed at once, giving [].
  if (json) std::printf(rows.empty() ? "]\n" : "\n]\n");
  return 0;
}

}  // namespace kvizor::tool
