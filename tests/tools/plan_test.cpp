// plan prints the same order and variants as the station computes.
#include <gtest/gtest.h>

#include <cstdio>

#include "storage/bank.h"
#include "support/scratch_dir.h"
#include "testwindow/task_order.h"
#include "tool_runner.h"

namespace kvizor::testing {
namespace {

// Ten tasks of three variants each: shuffled, mixed variant rules.
std::string ShuffledSource() {
  std::string ini = "[Bank]\nSubject=1\n[Test]\nPassWord=pw\nExchange=1\n";
  // Choice runs 1, 2, 0 and Weight 2, 1 as t grows, and each variant gets its own Param0. Task 4,
  // for example, has Choice 1, Weight 1 and Param0 of 14, 24 and 34.
  for (int t = 1; t <= 10; ++t) {
    char task[64];
    std::snprintf(task, sizeof task, "[Task_%03d]\nChoice=%d\nWeight=%d\n", t, t % 3,
                  t % 2 ? 2 : 1);
    ini += task;
    for (int v = 1; v <= 3; ++v) {
      char variant[96];
      std::snprintf(variant, sizeof variant, "[Ques_%03d_%03d]\nAnswer=1\nParam0=%d\nText=q\n", t,
                    v, 10 * v + t);
      ini += variant;
    }
  }
  return ini;
}

TEST(ToolPlan, JsonRowsMatchTheStationsPlan) {
  ScratchDir folder;
  folder.WriteFile("src/bank.ini", ShuffledSource());
  const std::string bank_path = folder.Path("b.tst");
  // No password is given to the build: the one used below to open the bank is PassWord in the ini.
  ASSERT_EQ(RunTool({"bank-build", folder.Path("src"), bank_path}).code, 0);
  TBank bank;
  ASSERT_TRUE(bank.Load(bank_path, "pw"));

  for (const auto& [host, user] : {std::pair{1, 1}, std::pair{5, 7}, std::pair{999, 999}}) {
    const ToolRun run = RunTool({"plan", bank_path, "--password", "pw", "--host",
                                 std::to_string(host), "--user", std::to_string(user), "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::string expected = "[";
    // The expected rows come from PlanTest with the same host and user the tool was given, so the
    // test follows the station's rules without stating them.
    const auto rows = PlanTest(bank, host, user);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      char line[160];
      // The output is compared as a whole, so blanks and line breaks count. The comma goes before
      // each row but the first, which leaves none after the last; positions start at 1.
      std::snprintf(
          line, sizeof line,
          "%s\n {\"position\": %zu, \"task\": %d, \"variant\": %d, \"TopB\": %d, \"MaxB\": %d}",
          i ? "," : "", i + 1, rows[i].Task, rows[i].Ques, rows[i].TopB, rows[i].MaxB);
      expected += line;
    }
    EXPECT_EQ(run.out, expected + "\n]\n");
  }
}

TEST(ToolPlan, TextShowsTheShuffledOrder) {
  ScratchDir folder;
  folder.WriteFile("src/bank.ini", ShuffledSource());
  ASSERT_EQ(RunTool({"bank-build", folder.Path("src"), folder.Path("b.tst")}).code, 0);
  const ToolRun run =
      RunTool({"plan", folder.Path("b.tst"), "--password", "pw", "--host", "1", "--user", "1"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Subject 1, station 1, participant 1 over ten tasks.
  const int order[] = {4, 3, 6, 2, 9, 8, 1, 10, 7, 5};
  std::size_t from = 0;
  for (int position = 1; position <= 10; ++position) {
    char start[32];
    // The leading newline ties the match to the start of a line, and the blank after each number
    // keeps task 1 from matching task 10.
    std::snprintf(start, sizeof start, "\n%7d %7d ", position, order[position - 1]);
    const std::size_t at = run.out.find(start, from);
    ASSERT_NE(at, std::string::npos) << start << "\n" << run.out;
    // The search goes on just past the match, so the rows must appear in this order. Moving by one
    // keeps the newline that opens the next row within reach.
    from = at + 1;
  }
  EXPECT_NE(run.out.find("(адаптивное)"), std::string::npos) << "tasks with Choice=2 are marked";
}

// stderr must hold exactly this one line, so extra output beside the refusal fails the test as
// well.
TEST(ToolPlan, WrongPasswordIsRefused) {
  ScratchDir folder;
  folder.WriteFile("src/bank.ini", ShuffledSource());
  ASSERT_EQ(RunTool({"bank-build", folder.Path("src"), folder.Path("b.tst")}).code, 0);
  const ToolRun run =
      RunTool({"plan", folder.Path("b.tst"), "--password", "nope", "--host", "1", "--user", "1"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "Неправильный пароль.\n");
}

}  // namespace
}  // namespace kvizor::testing
