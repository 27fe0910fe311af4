#include "platform/format_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/cp1251.h"

namespace kvizor {
namespace {

// Section names and messages are built with these directives; a wrong pad
// or a lost sign names a section that is not there.
TEST(FormatText, FillsEachDirectiveWithTheNextNumber) {
  EXPECT_EQ(FormatText("Task_%.3d", 7), "Task_007");
  EXPECT_EQ(FormatText("Ques_%.3d_%.3d", 12, 3), "Ques_012_003");
  EXPECT_EQ(FormatText("Step%.2d", 0), "Step00");
  EXPECT_EQ(FormatText("Clip_%.3d", 1234), "Clip_1234") << "wider numbers are not cut";
  EXPECT_EQ(FormatText("%.3d", -5), "-005") << "the sign stands before the zeros";
  EXPECT_EQ(FormatText("%d из %lld"_cp, 3, std::int64_t{40000000000}), "3 из 40000000000"_cp);
  EXPECT_EQ(FormatText("100% готово"_cp), "100% готово"_cp) << "a lone % is text";
  EXPECT_EQ(FormatText("%d и %d"_cp, 1), "1 и %d"_cp) << "a directive without a number stays";
}

TEST(ThreeDigits, PadsToThreeWithoutCutting) {
  const std::pair<int, const char*> cases[] = {{0, "000"},   {5, "005"},     {42, "042"},
                                               {999, "999"}, {1000, "1000"}, {-5, "-005"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(ThreeDigits(number), text) << number;
}

}  // namespace
}  // namespace kvizor
