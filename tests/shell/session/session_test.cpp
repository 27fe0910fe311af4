/*
 * Runs whole sessions through RunSession with scripted windows in place of real ones. RunSession
 * makes Master, shows the login, then picks each next window from Master's stage and the bank's
 * Formular and Question until the stage is 0, and finishes with the result. The scripted actions
 * run inside the show calls and steer the loop by changing Master. Errors end up as one message
 * box, and Master is null again when RunSession returns.
 */
#include "shell/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "fake_stage_windows.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "shell/master.h"
#include "storage/station_share.h"
#include "support/scratch_dir.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

namespace fs = std::filesystem;
using testing::FakeStageWindows;

class SessionTest : public ::testing::Test {
 protected:
  // A login that sets the bank's choices and enters `step` as a new session.
  void LoginNew(int formular, int question, int step = 11) {
    // The values are captured by copy because the action runs later, inside RunSession, when this
    // call has long returned.
    windows_.On("login", [this, formular, question, step] {
      Master->Bank.Formular = formular;
      Master->Bank.Question = question;
      // Set before ChangeStage, which saves the record under this name.
      Master->ProtFile = (dir_ / "001-001.p").string();
      Master->ChangeStage(0, step);
    });
  }
  // A window that accepts and moves the session to `to` (0: the test ends).
  void Accept(const std::string& window, int to) {
    windows_.On(window, [to] {
      if (to == 0) {
        // Stage is cleared before the move is recorded, so the stage being left has to be kept:
        // from the test this becomes ChangeStage(31, 0).
        const int from = Master->Stage;
        Master->Stage = 0;
        Master->ChangeStage(from, 0);
      } else {
        Master->ChangeStage(Master->Stage, to);
      }
    });
  }

  testing::ScratchDir scratch_;
  // Initialised from scratch_, which must stay declared before it.
  const fs::path dir_ = scratch_.Root();
  testing::FakeClock clock_;
  testing::CountingBeeper beeper_;
  testing::ScriptedBoxes boxes_;
  FakeStageWindows windows_;
};

TEST_F(SessionTest, LoginCancelledEndsWithoutResult) {
  // Nothing is scripted for the login, so the fake window cancels it by setting Stage to 0.
  RunSession(windows_);
  EXPECT_EQ(windows_.shown, std::vector<std::string>{"login"});
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(Master, nullptr);
}

TEST_F(SessionTest, StageOrderFollowsTheBank) {
  struct Case {
    int formular, question;
    std::vector<std::pair<std::string, int>> moves;
    std::vector<std::string> shown;
  };
  // Formular picks the registration window. Question 0 goes straight to the test, 1 shows que1 at
  // stage 21 and que2 at 22, and 2 shows que3 at stage 21.
  const std::vector<Case> cases = {
      {0, 0, {{"reg0", 31}, {"test", 0}}, {"login", "reg0", "test", "result"}},
      {3,
       1,
       {{"reg3", 21}, {"que1", 22}, {"que2", 31}, {"test", 0}},
       {"login", "reg3", "que1", "que2", "test", "result"}},
      {4,
       2,
       {{"reg4", 21}, {"que3", 31}, {"test", 0}},
       {"login", "reg4", "que3", "test", "result"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.shown));
    // A fresh object drops the shown names and any action left over from the previous case.
    windows_ = FakeStageWindows();
    LoginNew(c.formular, c.question);
    // Scripting may be done ahead of the run, as each action waits for a window of its name.
    for (const auto& [window, to] : c.moves) Accept(window, to);
    RunSession(windows_);
    EXPECT_EQ(windows_.shown, c.shown);
    EXPECT_TRUE(boxes_.shown.empty());
    // Without this the next case would find the record of the one before.
    fs::remove_all(dir_ / "001-001.p");
  }
}

// The record is complete when the stages are over: the guard goes before
// the result window, which may stay on screen for long.
TEST_F(SessionTest, TheGuardGoesWhenTheStagesAreOver) {
  const std::string guard = (dir_ / "001-001.p.lock").string();
  windows_.On("login", [this] {
    Master->ProtFile = (dir_ / "001-001.p").string();
    // Takes the guard file, named after the record with ".lock" added, which the checks below look
    // for.
    Master->Storage.Acquire(Master->ProtFile);
    Master->ChangeStage(0, 31);
  });
  // Each flag starts at the failing value, so the test also fails if a window is never shown.
  bool guarded_in_test = false, guarded_at_result = true;
  windows_.On("test", [&] {
    guarded_in_test = fs::exists(guard);
    Master->Stage = 0;
    Master->ChangeStage(31, 0);
  });
  windows_.On("result", [&] {
    // The station's writer works in the background, so its pending work is awaited before looking
    // for the file.
    TheStationShare().writer.WaitIdle(std::chrono::seconds(10));
    guarded_at_result = fs::exists(guard);
  });
  RunSession(windows_);
  EXPECT_TRUE(guarded_in_test);
  EXPECT_FALSE(guarded_at_result);
}

// Only a cancelled login skips the result; a session ended from a stage
// window goes on to it like one that ended in the test.
TEST_F(SessionTest, AbortInAStageWindowStillEndsWithTheResult) {
  LoginNew(1, 1);
  Accept("reg1", 21);
  // Clears the stage without ChangeStage, so no finish time is recorded; the loop must end all the
  // same.
  windows_.On("que1", [] { Master->Stage = 0; });
  RunSession(windows_);
  EXPECT_EQ(windows_.shown, (std::vector<std::string>{"login", "reg1", "que1", "result"}));
}

TEST_F(SessionTest, InvalidValuesEndTheSessionWithTheirMessage) {
  struct Case {
    int formular, question, step;
    std::string message;
    std::vector<std::string> shown;
  };
  // 5 and -1 lie just outside the forms 0 to 4 and fail when the registration window is chosen.
  // Question 3 fails likewise at stage 21, while stage 12 is refused by ChangeStage inside the
  // login. In each case no window follows the login, not even the result.
  const std::vector<Case> cases = {
      {5, 0, 11, "Недопустимая форма.", {"login"}},
      {-1, 0, 11, "Недопустимая форма.", {"login"}},
      {0, 3, 21, "Недопустимая анкета.", {"login"}},
      {0, 0, 12, "Недопустимый этап.", {"login"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    windows_ = FakeStageWindows();
    boxes_.shown.clear();
    LoginNew(c.formular, c.question, c.step);
    RunSession(windows_);
    EXPECT_EQ(windows_.shown, c.shown);
    EXPECT_EQ(boxes_.TextsUtf8(), std::vector<std::string>{c.message});
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].kind, kErrorKind);
    EXPECT_EQ(Master, nullptr);
    fs::remove_all(dir_ / "001-001.p");
  }
}

TEST_F(SessionTest, ShowResCounterAboveFiveReplacesTheResultWindow) {
  // The limit itself still shows the result; 6 is the first value that replaces it with a box.
  for (int counter : {5, 6}) {
    SCOPED_TRACE(counter);
    windows_ = FakeStageWindows();
    boxes_.shown.clear();
    LoginNew(0, 0, 31);
    windows_.On("test", [counter] {
      // Written during the test stage, so the counter has to be read after the stages are over.
      Master->Manual.WriteInteger("ShowRes", "Counter", counter);
      Master->Stage = 0;
      Master->ChangeStage(31, 0);
    });
    RunSession(windows_);
    if (counter == 5) {
      EXPECT_EQ(windows_.shown.back(), "result");
      EXPECT_TRUE(boxes_.shown.empty());
    } else {
      EXPECT_EQ(windows_.shown.back(), "test");
      EXPECT_EQ(
          boxes_.TextsUtf8(),
          std::vector<std::string>{"К сожалению Вам не будет показан предварительный результат."});
      EXPECT_EQ(boxes_.shown[0].kind, kInfoKind);
    }
    fs::remove_all(dir_ / "001-001.p");
  }
}

TEST_F(SessionTest, ErrorFromAWindowEndsTheSessionWithARussianMessage) {
  struct Case {
    std::function<void()> fail;
    std::string message;
  };
  // A KvizorError brings its own text. Other exceptions get a fixed one, even a thrown int, which
  // a handler for std::exception would miss.
  const std::vector<Case> cases = {
      {[] { throw KvizorError("Сбой."_cp); }, "Сбой."},
      {[] { throw std::bad_alloc(); }, "Недостаточно памяти."},
      {[] { throw 42; }, "Внутренняя ошибка программы."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    windows_ = FakeStageWindows();
    boxes_.shown.clear();
    LoginNew(0, 0);
    windows_.On("reg0", c.fail);
    RunSession(windows_);
    EXPECT_EQ(boxes_.TextsUtf8(), std::vector<std::string>{c.message});
    EXPECT_EQ(Master, nullptr);
    fs::remove_all(dir_ / "001-001.p");
  }
}

// Counts the installs and removals of a session hook.
class CountingHook final : public SessionHook {
 public:
  void Install() override {
    ++installs;
    active = true;
  }
  void Remove() noexcept override {
    ++removals;
    active = false;
  }
  int installs = 0, removals = 0;
  bool active = false;
};

TEST_F(SessionTest, HooksLiveExactlyAsLongAsMaster) {
  CountingHook hook;
  RegisterSessionHook(&hook);
  bool active_in_login = false;
  windows_.On("login", [&] {
    active_in_login = hook.active;
    // Leaving by an exception shows that the hook is removed on the error path too.
    throw KvizorError("Сбой."_cp);
  });
  RunSession(windows_);
  // The hook was registered by address, so it must be taken out before this local object goes.
  UnregisterSessionHook(&hook);
  EXPECT_TRUE(active_in_login);
  EXPECT_EQ(hook.installs, 1);
  EXPECT_EQ(hook.removals, 1);
  EXPECT_FALSE(hook.active);

  RunSession(windows_);  // unregistered: untouched
  EXPECT_EQ(hook.installs, 1);
}

// A hook whose installation fails leaves the hooks before it removed.
class FailingHook final : public SessionHook {
 public:
  void Install() override { throw KvizorError("Нет."_cp); }
  void Remove() noexcept override { ++removals; }
  int removals = 0;
};

TEST_F(SessionTest, FailedHookInstallUndoesTheOthers) {
  CountingHook first;
  FailingHook second;
  RegisterSessionHook(&first);
  RegisterSessionHook(&second);
  RunSession(windows_);
  UnregisterSessionHook(&second);
  UnregisterSessionHook(&first);
  EXPECT_EQ(first.installs, 1);
  EXPECT_EQ(first.removals, 1);
  // A hook whose Install threw never became active, so its Remove is not called; just the hooks
  // before it are undone.
  EXPECT_EQ(second.removals, 0);
  // Hooks are installed before the login, so their failure means that no window appears.
  EXPECT_TRUE(windows_.shown.empty());
  EXPECT_EQ(boxes_.TextsUtf8(), std::vector<std::string>{"Нет."});
}

}  // namespace
}  // namespace kvizor
