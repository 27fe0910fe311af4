// Exit codes of the tool: 0 for help and success, 2 for wrong usage, 1 for
// work that failed, with the message on standard error.
#include <gtest/gtest.h>

#include "tool_runner.h"

namespace kvizor::testing {
namespace {

struct UsageCase {
  std::vector<std::string> args;
  int code;
  const char* stderr_fragment;  // empty: standard error must stay empty
};

// The cases come from the instantiation below; GoogleTest reports a parameterised suite that has
// none as a failure.
class ToolUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ToolUsage, ExitCodeAndMessage) {
  const UsageCase& c = GetParam();
  const ToolRun run = RunTool(c.args);
  EXPECT_EQ(run.code, c.code) << run.err;
  // A fragment is sought anywhere in the message, so the wording around it may change. An empty
  // one is strict: a single stray byte on standard error fails the case.
  if (*c.stderr_fragment)
    EXPECT_NE(run.err.find(c.stderr_fragment), std::string::npos) << run.err;
  else
    EXPECT_EQ(run.err, "");
}

// Code 2 is expected even where the named file, such as x.tst, is not made by the test, so
// arguments must be judged before files are opened. "bank-info x.tst" lacks its password and gives
// 2, while "bank-info /nonexistent.tst --password p" is well formed and gives 1. An option left
// out and an option without its value have different messages. Likewise "/" exists but is a
// folder, so trailer-check must not call it missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolUsage,
    ::testing::Values(
        UsageCase{{}, 2, "Использование"}, UsageCase{{"--help"}, 0, ""},
        UsageCase{{"bogus"}, 2, "неизвестная команда bogus"},
        UsageCase{{"bank-build", "--help"}, 0, ""}, UsageCase{{"results", "--help"}, 0, ""},
        UsageCase{{"digest", "md5"}, 2, "не хватает аргументов"},
        UsageCase{{"digest", "md5", "f", "1"}, 2, "ПЕРВЫЙ и ПОСЛЕДНИЙ"},
        UsageCase{{"digest", "whirlpool", "f"}, 2, "неизвестный алгоритм"},
        UsageCase{{"digest", "md5", "/nonexistent/file"}, 1, "код 5"},
        UsageCase{{"trailer-check", "--frob", "x"}, 2, "неизвестный параметр --frob"},
        UsageCase{{"trailer-check", "a", "b"}, 2, "лишний аргумент"},
        UsageCase{{"bank-info", "x.tst"}, 2, "нужен параметр --password"},
        UsageCase{{"bank-info", "x.tst", "--password"}, 2, "нет значения"},
        UsageCase{{"bank-info", "/nonexistent.tst", "--password", "p"}, 1, "Не могу открыть тест"},
        UsageCase{{"bank-unpack", "x.tst", "dir"}, 2, "нужен параметр --password"},
        UsageCase{{"bank-build", "src", "out.tst", "--password", "пароль"}, 2, "латинских букв"},
        UsageCase{
            {"plan", "b.tst", "--password", "p", "--host", "0", "--user", "1"}, 2, "от 1 до 999"},
        UsageCase{{"results", "/nonexistent-folder"}, 1, "Не могу открыть папку"},
        UsageCase{{"results", ".", "--csv", "x.csv", "--json"}, 2, "вместе"},
        UsageCase{{"results", ".", "--password", "p"}, 2, "только вместе с --rescore-bank"},
        UsageCase{{"rescore", "a.p", "--password", "p"}, 2, "нужен параметр --bank"},
        UsageCase{{"rescore", "--bank", "b.tst", "--password", "p"}, 2, "не хватает аргументов"},
        UsageCase{{"rescore", "a.p", "--bank", "/nonexistent.tst", "--password", "p"},
                  1,
                  "Не могу открыть тест"},
        UsageCase{{"rescore", "a.p", "--bank", "b.tst", "--password", "p", "--csv", "x", "--json"},
                  2,
                  "вместе"},
        UsageCase{{"protocol-show", "/nonexistent.p"}, 1, "Не могу открыть файл"},
        UsageCase{{"trailer-check", "/nonexistent"}, 1, "Не могу открыть файл: нет такого файла"},
        UsageCase{{"trailer-check", "/"}, 1, "это не обычный файл"},
        UsageCase{{"bank-build", "/nonexistent", "out.tst"},
                  1,
                  "Не могу открыть файл: нет такого файла"}));

// The list is kept by hand, so a new subcommand is covered only once it is added here. Help is
// sought on standard output under the full name, for example "kvizor-tool plan".
TEST(ToolHelp, EverySubcommandDescribesItself) {
  for (const char* command :
       {"bank-build", "bank-info", "bank-unpack", "protocol-show", "results", "rescore", "plan",
        "import", "trailer-add", "trailer-check", "digest"}) {
    // Only --help follows the command, so help has to work without the arguments that the command
    // otherwise requires.
    const ToolRun run = RunTool({command, "--help"});
    EXPECT_EQ(run.code, 0) << command;
    EXPECT_NE(run.out.find(std::string("kvizor-tool ") + command), std::string::npos) << command;
  }
}

TEST(ToolVersion, PrintsTheProgramsVersion) {
  const ToolRun run = RunTool({"--version"});
  EXPECT_EQ(run.code, 0);
  // rfind from position 0 can match only at the very start. The text stops after "1.", so a new
  // minor version passes and a new major version needs a change here.
  EXPECT_EQ(run.out.rfind("kvizor-tool 1.", 0), 0u) << run.out;
}

}  // namespace
}  // namespace kvizor::testing
