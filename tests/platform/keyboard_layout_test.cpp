#include "platform/keyboard_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard_layout_standin.h"
#include "support/test_doubles.h"

namespace kvizor {
namespace {

TEST(KeyboardLayout, NumberOfAName) {
  // The digits are read as decimal, so this is 419 and not 0x419; a name with a letter in its
  // number or of a shorter length gives 0.
  EXPECT_EQ(LayoutNumber("00000419"), 419);
  EXPECT_EQ(LayoutNumber("00000409"), 409);
  EXPECT_EQ(LayoutNumber("0001040A"), 0);
  EXPECT_EQ(LayoutNumber("419"), 0);
}

TEST(KeyboardLayout, SwitchStepsUntilTargetOrFullCircle) {
  const std::vector<std::string> us_ru = {"00000409", "00000419"};
  const std::vector<std::string> us_de = {"00000409", "00000407"};
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::size_t active;
    int target;
    std::size_t ends_at;
    int beeps;
  };
  // With us_de the walk goes from 1 to 0 and back to 1, finds no Russian and beeps once, leaving
  // the user's layout as it was.
  const std::vector<Case> cases = {
      {"already Russian", us_ru, 1, kRussianLayout, 1, 0},
      {"English to Russian", us_ru, 0, kRussianLayout, 1, 0},
      {"Russian to English", us_ru, 1, kEnglishLayout, 0, 0},
      {"no Russian: back at the start", us_de, 1, kRussianLayout, 1, 1},
      {"single layout", {"00000409"}, 0, kRussianLayout, 0, 1},
      {"three layouts", {"00000407", "00000409", "00000419"}, 0, kRussianLayout, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new beeper for each case starts the count at zero.
    testing::CountingBeeper beeper;
    StandInKeyboardLayouts layouts(c.names, c.active);
    SwitchLayout(layouts, c.target);
    EXPECT_EQ(layouts.active, c.ends_at);
    EXPECT_EQ(beeper.count, c.beeps);
  }
}

TEST(KeyboardLayout, NoServiceOrFailingActivationSoundsTheSignal) {
  testing::CountingBeeper beeper;
  NoKeyboardLayouts none;
  SwitchLayout(none, kRussianLayout);
  EXPECT_EQ(beeper.count, 1);

  StandInKeyboardLayouts stuck({"00000409", "00000419"}, 0);
  stuck.fail_activation = true;
  SwitchLayout(stuck, kRussianLayout);
  // The beeper is shared with the first half, so 2 means one further signal.
  EXPECT_EQ(beeper.count, 2);
  EXPECT_EQ(stuck.active, 0u);
}

TEST(KeyboardLayout, OnlyExactlyAltCounts) {
  struct Case {
    HookKey key;
    HookModifiers modifiers;
    int layout;
  };
  // A layout of 0 means that the key release asks for no switch.
  const std::vector<Case> cases = {
      {HookKey::kInsert, {true, false, false}, kRussianLayout},
      {HookKey::kDelete, {true, false, false}, kEnglishLayout},
      {HookKey::kOther, {true, false, false}, 0},
      {HookKey::kInsert, {false, false, false}, 0},
      {HookKey::kInsert, {true, false, true}, 0},
      {HookKey::kDelete, {true, true, false}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutForKeyRelease(c.key, c.modifiers), c.layout)
        << static_cast<int>(c.key) << c.modifiers.alt << c.modifiers.shift << c.modifiers.ctrl;
}

}  // namespace
}  // namespace kvizor
