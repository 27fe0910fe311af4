#pragma once
// A test window's logic on a fake window, a hand-driven clock, a counting
// beeper and scripted boxes.
#include <gtest/gtest.h>

#include <memory>

#include "fake_leader_view.h"
#include "support/test_doubles.h"
#include "test_session.h"
#include "testwindow/leader.h"

namespace kvizor::testing {

class LeaderTest : public ::testing::Test {
 protected:
  void Start(const TestBankShape& shape = {}) {
    session = std::make_unique<TestSession>(shape);
    Reopen();
  }
  // A fresh window on the same session, as after an interruption.
  void Reopen() {
    view = FakeLeaderView{};
    leader = std::make_unique<TLeader>(session->master, view);
    leader->Open();
  }
  TManual& Store() { return session->master.Manual; }
  std::string Read(int clip, const char* key) {
    return Store().ReadString(ClipSection(clip), key, "");
  }
  void Ticks(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.Advance(1000);
      leader->TimerTick();
    }
  }
  // "Далее" once the button is back.
  void Next() {
    Ticks(2);
    leader->BN_MoveClick();
  }
  static KeyStroke Alt(LeaderKey key, int digit = 0) { return {key, digit, true}; }

  FakeClock clock{5000};
  CountingBeeper beeper;
  ScriptedBoxes boxes;
  FakeLeaderView view;
  std::unique_ptr<TestSession> session;
  std::unique_ptr<TLeader> leader;
};

}  // namespace kvizor::testing
