// Cost of planning a position and of one whole move of the test window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "kvizor/installation_settings.h"
#include "shell/master.h"
#include "storage/bank.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "testwindow/clip_log.h"
#include "testwindow/scoring.h"
#include "testwindow/task_order.h"

namespace kvizor {
namespace {

constexpr std::int32_t kHost = 17;
constexpr std::int32_t kUser = 423;

// A shuffled bank of `count` tasks of three variants, with a mix of the
// variant rules and weights.
std::unique_ptr<TBank> MakeBank(std::int32_t count) {
  auto bank = std::make_unique<TBank>();
  bank->Subject = 101;
  bank->Exchange = 1;
  bank->Counter = count;
  for (std::int32_t t = 1; t <= count; ++t) {
    auto task = std::make_unique<TTask>();
    task->Choice = t % 3;
    task->Weight = 1 + t % 2;
    task->Number = 3;
    for (std::int32_t v = 1; v <= 3; ++v) {
      auto ques = std::make_unique<TQues>();
      ques->Param0 = 20 * v;
      ques->Answer = "2=two";
      ques->SortID = v % 3;
      task->Variants.push_back(std::move(ques));
    }
    bank->Tasks.push_back(std::move(task));
  }
  return bank;
}

void BM_PlanPosition(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  auto bank = MakeBank(count);
  const TaskOrder order(*bank, kHost, kUser);
  std::int32_t position = 0;
  for (auto _ : state) {
    position = position % count + 1;
    benchmark::DoNotOptimize(order.PlanPosition(position));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanPosition)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Every position of the bank planned once, as a whole test presents them.
void BM_PlanEveryPosition(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  auto bank = MakeBank(count);
  const TaskOrder order(*bank, kHost, kUser);
  for (auto _ : state) {
    for (std::int32_t position = 1; position <= count; ++position) {
      benchmark::DoNotOptimize(order.PlanPosition(position));
    }
  }
}
BENCHMARK(BM_PlanEveryPosition)->Arg(1024)->Unit(benchmark::kMillisecond);

// A record in which all 300 tasks have been shown and answered; the move then
// revisits the oldest clip, the dearest case: it travels the whole log.
class MoveFixture {
 public:
  MoveFixture() : bank_(MakeBank(300)) {
    for (std::int32_t position = 1; position <= 300; ++position) Move(position);
  }
  // Leaves the clip on screen with a response and presents `position`.
  void Move(std::int32_t position) {
    if (clip_ >= 1) {
      manual_.WriteString(ClipSection(clip_), "Resp", "2");
      ScoreClip(manual_, *bank_, clip_);
    }
    clip_ = Present(manual_, *bank_, kHost, kUser, position);
    manual_.WriteInteger("Info", "Clip", clip_);
    const std::string section = ClipSection(clip_);
    manual_.WriteInteger(section, "Access", manual_.ReadInteger(section, "Access", 0) + 1);
  }
  TManual& manual() { return manual_; }

 private:
  std::unique_ptr<TBank> bank_;
  TManual manual_;
  std::int32_t clip_ = 0;
};

void BM_MoveWithoutSave(benchmark::State& state) {
  MoveFixture record;
  std::int32_t position = 0;
  for (auto _ : state) {
    position = position % 300 + 1;
    record.Move(position);
  }
}
BENCHMARK(BM_MoveWithoutSave)->Unit(benchmark::kMicrosecond);

void BM_MoveWithSave(benchmark::State& state) {
  MoveFixture record;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "kvizor-order-bench.p";
  std::int32_t position = 0;
  for (auto _ : state) {
    position = position % 300 + 1;
    record.Move(position);
    if (!SaveProtocol(record.manual(), path.string(), settings::kProtocolPassphrase)) {
      state.SkipWithError("cannot save the protocol file");
      break;
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_MoveWithSave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvizor
