/*
 * Checks the log of presented tasks, kept as numbered clip sections in a TManual. A test builds a
 * bank, presents positions, and answers through Leave, which stores the response and scores the
 * clip; the running totals are then read back. Going back to a task moves its clip to the end, so
 * clip numbers follow the order of viewing and not the order in the bank. Later tests cover
 * adaptive variants, which depend on earlier answers, and errors in the middle of a presentation.
 */
#include "testwindow/clip_log.h"

#include <gtest/gtest.h>

#include "bank_builder.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "shell/master.h"
#include "support/raised_message.h"
#include "testwindow/scoring.h"
#include "testwindow/task_order.h"

namespace kvizor {
namespace {

using testing::MakeBank;
using testing::TaskSpec;
using testing::VariantSpec;

class ClipLogTest : public ::testing::Test {
 protected:
  // The qualified call is needed: inside the fixture this method hides the free function of the
  // same name.
  std::int32_t Present(std::int32_t position) {
    return kvizor::Present(manual_, *bank_, kHost, kUser, position);
  }
  // What leaving a task does: the response goes in and the clip is scored.
  void Leave(std::int32_t clip, const std::string& response) {
    // The response has to be in the log first, because ScoreClip reads it from there.
    manual_.WriteString(ClipSection(clip), "Resp", response);
    ScoreClip(manual_, *bank_, clip);
  }
  std::int32_t Read(std::int32_t clip, const char* key) {
    // The default is a number no test expects from a present key, so a missing key can be told
    // from a stored 0.
    return manual_.ReadInteger(ClipSection(clip), key, -999);
  }
  std::string ReadText(std::int32_t clip, const char* key) {
    // The default differs from the empty response that Present stores for a new clip.
    return manual_.ReadString(ClipSection(clip), key, "<none>");
  }
  // The message of the error Present raises, in UTF-8.
  std::string PresentError(std::int32_t position) {
    return testing::RaisedMessage([&] { Present(position); });
  }

  static constexpr std::int32_t kHost = 3;
  static constexpr std::int32_t kUser = 14;
  TManual manual_;
  std::unique_ptr<TBank> bank_;
};

// Tasks A, B, C in this order, weight 2, worth 70, 50 and 80.
std::unique_ptr<TBank> ThreeTasks() {
  // At weight 2 a right answer brings 100 minus Param0: 30, 50 and 20 leave 70, 50 and 80, or 200
  // for the whole bank.
  return MakeBank(1, 0,
                  {
                      TaskSpec{0, 2, {{30, "a", 2, 0}}},
                      TaskSpec{0, 2, {{50, "b", 2, 0}}},
                      TaskSpec{0, 2, {{20, "c", 2, 0}}},
                  });
}

TEST_F(ClipLogTest, RevisitedTaskMovesToTheEndAndTheOthersLoseItsShare) {
  bank_ = ThreeTasks();
  ASSERT_EQ(Present(1), 1);
  Leave(1, "a");
  ASSERT_EQ(Present(2), 2);
  Leave(2, "b");
  ASSERT_EQ(Present(3), 3);
  Leave(3, "c");
  EXPECT_EQ(Read(3, "Mark"), 3);
  EXPECT_EQ(Read(3, "OurB"), 200);

  // Task 1 moves from clip 1 to clip 3 and the other two shift down. Their totals must be rebuilt:
  // B stood at 70 + 50 = 120 and now stands at 50, and C goes from 200 to 130.
  EXPECT_EQ(Present(1), 3);
  struct Expected {
    std::int32_t task, link, mark, our;
    const char* response;
  } expected[] = {{2, 2, 1, 50, "b"}, {3, 3, 2, 130, "c"}, {1, 1, 3, 200, "a"}};
  for (std::int32_t k = 1; k <= 3; ++k) {
    const Expected& want = expected[k - 1];
    EXPECT_EQ(Read(k, "Task"), want.task) << k;
    EXPECT_EQ(Read(k, "Link"), want.link) << k;
    EXPECT_EQ(Read(k, "Mark"), want.mark) << k;
    EXPECT_EQ(Read(k, "OurB"), want.our) << k;
    EXPECT_EQ(ReadText(k, "Resp"), want.response) << k;
  }
  EXPECT_EQ(Read(3, "Ball"), 100);
  // No section holds task 0, so the answer is the first free clip; 4 shows that the move left no
  // gap and no extra clip.
  EXPECT_EQ(ClipOfTask(manual_, 0), 4);
}

TEST_F(ClipLogTest, MovedClipKeepsItsKeysAndMark) {
  bank_ = ThreeTasks();
  Present(1);
  // Present does not write Access, so finding it in clip 2 later proves that the section was moved
  // and not rebuilt from the bank.
  manual_.WriteInteger(ClipSection(1), "Mode", 2);
  manual_.WriteInteger(ClipSection(1), "Access", 4);
  Leave(1, "wrong");
  Present(2);
  EXPECT_EQ(Present(1), 2);
  EXPECT_EQ(Read(2, "Mode"), 2);
  EXPECT_EQ(Read(2, "Access"), 4);
  EXPECT_EQ(ReadText(2, "Resp"), "wrong");
  EXPECT_EQ(Read(1, "Task"), 2);
  EXPECT_EQ(Read(1, "Access"), -999);  // the exchange moves whole sections
}

TEST_F(ClipLogTest, PresentCopiesTheTaskAndItsVariant) {
  // Task 1 is worth 1 point and task 2 is worth 100 - 40 = 60, so TopB and MaxB both come to 61 at
  // the last position. The equals signs in the answer check that the text is stored as it is.
  bank_ = MakeBank(1, 0,
                   {
                       TaskSpec{0, 1, {{0, "1", 0, 0}}},
                       TaskSpec{1, 2, {{40, "x==y=z", 2, 6}}},
                   });
  Present(1);
  EXPECT_EQ(Present(2), 2);
  struct Key {
    const char* key;
    std::int32_t value;
  } keys[] = {{"Task", 2},   {"Choice", 1}, {"Weight", 2},  {"Number", 1}, {"Ques", 1},
              {"SortID", 2}, {"TypeID", 6}, {"Param0", 40}, {"TopB", 61},  {"MaxB", 61},
              {"Link", 2},   {"Mode", 1},   {"Comp", 0},    {"Mark", 0},   {"Ball", 0}};
  for (const Key& key : keys) EXPECT_EQ(Read(2, key.key), key.value) << key.key;
  EXPECT_EQ(ReadText(2, "Answer"), "x==y=z");
  EXPECT_EQ(ReadText(2, "Resp"), "");
  EXPECT_EQ(Read(2, "Access"), -999);
}

// Task 2 is already last, so nothing moves, and its response and score survive the second
// presentation.
TEST_F(ClipLogTest, PresentingTheNewestClipAgainKeepsItsPlace) {
  bank_ = ThreeTasks();
  Present(1);
  Present(2);
  Leave(2, "b");
  EXPECT_EQ(Present(2), 2);
  EXPECT_EQ(ReadText(2, "Resp"), "b");
  EXPECT_EQ(Read(2, "Comp"), 1);
  EXPECT_EQ(Read(1, "Task"), 1);
}

TEST_F(ClipLogTest, ClipOfTaskFindsTheTaskOrTheFirstFreeClip) {
  bank_ = ThreeTasks();
  EXPECT_EQ(ClipOfTask(manual_, 2), 1);
  EXPECT_EQ(ClipOfTask(manual_, 0), 1);
  Present(3);
  Present(1);
  // Clips 1 and 2 hold tasks 3 and 1. Without "Task" section 3 counts as free, so the absent tasks
  // 2, 0 and 7 all lead to it.
  manual_.WriteString(ClipSection(3), "Access", "1");  // a section without "Task"
  struct Case {
    std::int32_t task, clip;
  } cases[] = {{3, 1}, {1, 2}, {2, 3}, {0, 3}, {7, 3}};
  for (const Case& c : cases) EXPECT_EQ(ClipOfTask(manual_, c.task), c.clip) << c.task;
}

TEST_F(ClipLogTest, AdaptiveTaskFollowsTheRealSuccesses) {
  // Task 3 offers worths 10 and 100: two wrong answers before it bring the
  // low one, two right answers the high one.
  TaskSpec adaptive{2, 2, {{90, "1", 0, 0}, {0, "1", 0, 0}}};
  for (const char* answer : {"no", "1"}) {
    // Answers left from the first round would count as successes or failures in the second.
    manual_.Clear();
    bank_ = MakeBank(1, 0, {TaskSpec{0, 1, {{0, "1"}}}, TaskSpec{0, 1, {{0, "1"}}}, adaptive});
    Present(1);
    Leave(1, answer);
    Present(2);
    Leave(2, answer);
    Present(3);
    EXPECT_EQ(Read(3, "Ques"), std::string(answer) == "1" ? 2 : 1) << answer;
  }
}

TEST_F(ClipLogTest, AdaptiveVariantsCanScoreAboveTheMaximumOfThePlan) {
  // In jump order the adaptive task 1 is seen second, after a correct answer:
  // it then draws its variant worth 100, while the plan for position 1 (no
  // answers yet, every worth in the band) drew the one worth 10.
  TaskSpec adaptive{2, 2, {{90, "1", 0, 0}, {80, "1", 0, 0}, {0, "1", 0, 0}}};
  TaskSpec plain{0, 1, {{0, "1"}}};
  bank_ = MakeBank(1, 0, {adaptive, plain});
  // The variant drawn depends on the user number, so the loop looks for a user whose plan picks
  // variant 1 at position 1.
  std::int32_t user = 1;
  while (TaskOrder(*bank_, kHost, user).PlanPosition(1).Ques != 1) ++user;
  ASSERT_LE(user, 999);
  // The plan adds 10 for the adaptive variant and 1 for the plain task.
  ASSERT_EQ(TaskOrder(*bank_, kHost, user).PlanPosition(2).MaxB, 11);

  ASSERT_EQ(kvizor::Present(manual_, *bank_, kHost, user, 2), 1);
  Leave(1, "1");
  ASSERT_EQ(kvizor::Present(manual_, *bank_, kHost, user, 1), 2);
  // Variant 3 is the one worth 100, so the clip brings 1 + 100 = 101 points against a planned 11:
  // 101 * 100 / 11 rounds to 918.
  EXPECT_EQ(Read(2, "Ques"), 3);
  Leave(2, "1");
  EXPECT_EQ(Read(2, "OurB"), 101);
  EXPECT_EQ(Read(2, "Ball"), 918);
}

TEST_F(ClipLogTest, TasksOrVariantsMissingFromTheBankAreReported) {
  bank_ = MakeBank(1, 0,
                   {
                       TaskSpec{0, 1, {{0, "1"}}}, TaskSpec{0, 1, {}},  // no variants
                   });
  // Positions 0 and 4 lie outside this bank of two tasks and are reported as task 0; position 2
  // exists but has no variant to show.
  struct Case {
    std::int32_t position;
    const char* message;
  } cases[] = {
      {0, "Не могу найти в банке\nзадание 0."},
      {4, "Не могу найти в банке\nзадание 0."},
      {2, "Не могу найти в банке\nзадание 2 вариант 1."},
  };
  for (const Case& c : cases) EXPECT_EQ(PresentError(c.position), c.message) << c.position;

  // A rule that keeps the previous variant has none at the first position.
  bank_ = MakeBank(1, 0, {TaskSpec{7, 1, {{0, "1"}}}});
  EXPECT_EQ(PresentError(1), "Не могу найти в банке\nзадание 1 вариант 0.");
}

// The clips change places before the variant is looked up, and the error does not undo that: task
// 2 is left in clip 1 and task 1 in clip 2.
TEST_F(ClipLogTest, FailedPresentationLeavesTheLogReordered) {
  bank_ = ThreeTasks();
  Present(1);
  Present(2);
  // List and Number are emptied together, so the bank still agrees with itself.
  bank_->Tasks[0]->Variants.clear();
  bank_->Tasks[0]->Number = 0;
  EXPECT_EQ(PresentError(1), "Не могу найти в банке\nзадание 1 вариант 1.");
  EXPECT_EQ(Read(1, "Task"), 2);
  EXPECT_EQ(Read(2, "Task"), 1);
}

}  // namespace
}  // namespace kvizor
