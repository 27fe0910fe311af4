/*
 * Checks that a scale text from kvizor.ini becomes one of the factors 1, 1.25, 1.5 or 2, and that
 * a refused text gives factor 1 together with a problem for the user. Parsing is tested on bare
 * strings first, then through a real file.
 */
#include "shell/display_scale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/cp1251.h"
#include "support/scratch_dir.h"

namespace kvizor {
namespace {

TEST(DisplayScale, TakesTheThreeEnlargementsAndRefusesTheRest) {
  struct Case {
    const char* value;
    double factor;
    bool refused;
  };
  const Case cases[] = {
      {"", 1, false},        {"1", 1, false},     {"1.0", 1, false},    {"1.25", 1.25, false},
      {"1,25", 1.25, false}, {"1.5", 1.5, false}, {"1,50", 1.5, false}, {"2", 2, false},
      {"2.00", 2, false},    {"3", 1, true},      {"1.2", 1, true},     {"0.5", 1, true},
      {"1.", 1, true},       {".5", 1, true},     {"150%", 1, true},    {"1.255", 1, true},
      {"x", 1, true},        {"-2", 1, true},     {"12", 1, true},
  };
  for (const Case& c : cases) {
    const DisplayScale scale = ParseDisplayScale(c.value);
    // Exact comparison of doubles holds here because 1, 1.25, 1.5 and 2 have exact binary forms.
    EXPECT_EQ(scale.factor, c.factor) << c.value;
    EXPECT_EQ(!scale.problem.empty(), c.refused) << c.value;
  }
  EXPECT_EQ(Utf8FromCp1251(ParseDisplayScale("3").problem),
            "В файле kvizor.ini масштаб окон [Display] Scale=3 не годится.\n"
            "Допустимы значения 1.25, 1.5 и 2; окна показаны без увеличения.");
}

TEST(DisplayScale, ReadFromTheIniBesideTheProtocols) {
  testing::ScratchDir dir;
  EXPECT_EQ(ReadDisplayScale(dir.Root().string()).factor, 1);  // no file
  // The section in lower case and the blanks around key and value must not hide the entry.
  std::ofstream(dir.Root() / "kvizor.ini") << "[passwd]\npassword=x\n[display]\n scale = 1.5 \n";
  EXPECT_EQ(ReadDisplayScale(dir.Root().string()).factor, 1.5);
}

}  // namespace
}  // namespace kvizor
