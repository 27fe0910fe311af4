#pragma once
// Small banks built in memory for the order, scoring and clip log tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/bank.h"

namespace kvizor::testing {

struct VariantSpec {
  std::int32_t param0 = 0;
  std::string answer;  // CP1251
  std::int32_t sort_id = 0;
  std::int32_t type_id = 0;
};

struct TaskSpec {
  std::int32_t choice = 0;
  std::int32_t weight = 1;
  std::vector<VariantSpec> variants;
};

// A bank with `tasks` as given, Counter set to their number.
std::unique_ptr<TBank> MakeBank(std::int32_t subject, std::int32_t exchange,
                                const std::vector<TaskSpec>& tasks);

// `count` tasks with `variants` variants each (answer "1", Param0 0), all of
// the same choice rule and weight.
std::unique_ptr<TBank> MakeUniformBank(std::int32_t subject, std::int32_t exchange,
                                       std::int32_t count, std::int32_t variants,
                                       std::int32_t choice = 0, std::int32_t weight = 1);

}  // namespace kvizor::testing
