// The station program itself on the share, without a display: the station
// driver (the real windows, offscreen, with a scripted examinee that
// reports every box) logs in through its own mount while this process, as
// the first station, runs the session of the same numbers through another.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "bank_source.h"
#include "run_program.h"
#include "storage/session_guard.h"
#include "support/scratch_dir.h"
#include "support/share.h"

namespace kvizor::e2e {
namespace {

namespace fs = std::filesystem;

class RefusalOnShare : public ::testing::TestWithParam<testing::ShareKind> {};

TEST_P(RefusalOnShare, TheSecondStationIsToldWhereTheSessionRuns) {
  if (const std::string why = testing::WhyNoShare(GetParam()); !why.empty()) GTEST_SKIP() << why;
  const auto room = testing::MakeShare(GetParam(), 2);
  const testing::Share& share = *room;
  ASSERT_EQ(share.Failure(), "");
  BankSource bank;
  bank.name = "share-refusal";
  bank.password = "share7";
  bank.tasks = MixedTasks();
  ASSERT_FALSE(BuildBank(bank).empty());
  const testing::ScratchDir state;
  ::setenv("XDG_STATE_HOME", state.Root().c_str(), 1);

  SessionGuard first(LinuxStationProcess());
  ASSERT_EQ(first.Acquire((share.Mount(0) / "001-001.p").string()), GuardState::kHeld);
  const ProgramRun second =
      RunProgram({KVIZOR_DRIVER, share.Mount(1).string(), bank.name, bank.password, "001"});
  EXPECT_EQ(second.exit_code, 0) << second.output;
  const std::string refusal =
      "box Сеанс 001-001 уже идёт на другой станции (" + LinuxStationProcess().Self().host + ").";
  EXPECT_NE(second.output.find(refusal), std::string::npos) << second.output;

  // The refused login wrote nothing and left the first station's guard.
  EXPECT_FALSE(fs::exists(share.ServerFolder() / "001-001.p"));
  EXPECT_EQ(first.Beat(false), BeatResult::kHeld);
  EXPECT_TRUE(fs::exists(share.ServerFolder() / "001-001.p.lock"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusalOnShare, ::testing::ValuesIn(testing::kShareKinds),
                         testing::ShareKindName());

}  // namespace
}  // namespace kvizor::e2e
