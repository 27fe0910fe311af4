/*
 * Turns short specs into a complete TBank that owns its tasks and variants. Counter and Number are
 * taken from the list sizes, so they agree with the contents when the bank is returned; a test
 * that edits the lists later must update them itself.
 */
#include "bank_builder.h"

namespace kvizor::testing {

std::unique_ptr<TBank> MakeBank(std::int32_t subject, std::int32_t exchange,
                                const std::vector<TaskSpec>& tasks) {
  auto bank = std::make_unique<TBank>();
  bank->Subject = subject;
  bank->Exchange = exchange;
  bank->Counter = static_cast<std::int32_t>(tasks.size());
  for (const TaskSpec& shape : tasks) {
    auto task = std::make_unique<TTask>();
    task->Choice = shape.choice;
    task->Weight = shape.weight;
    // An empty variant list gives Number 0, the state used to test a missing variant.
    task->Number = static_cast<std::int32_t>(shape.variants.size());
    for (const VariantSpec& variant : shape.variants) {
      auto ques = std::make_unique<TQues>();
      ques->Param0 = variant.param0;
      ques->Answer = variant.answer;
      ques->SortID = variant.sort_id;
      ques->TypeID = variant.type_id;
      task->Variants.push_back(std::move(ques));
    }
    bank->Tasks.push_back(std::move(task));
  }
  return bank;
}

std::unique_ptr<TBank> MakeUniformBank(std::int32_t subject, std::int32_t exchange,
                                       std::int32_t count, std::int32_t variants,
                                       std::int32_t choice, std::int32_t weight) {
  // Both counts become vector sizes, so they must not be negative; a count of 0 gives a bank
  // without tasks.
  TaskSpec shape{choice, weight, std::vector<VariantSpec>(variants, VariantSpec{0, "1"})};
  return MakeBank(subject, exchange, std::vector<TaskSpec>(count, shape));
}

}  // namespace kvizor::testing
