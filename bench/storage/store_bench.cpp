// Writes and reads of the section store over a full session record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "session_record.h"

namespace kvizor::bench {
namespace {

void BM_FillRecord(benchmark::State& state) {
  for (auto _ : state) {
    TManual manual;
    FillSessionRecord(manual);
    benchmark::DoNotOptimize(manual.SectionCount());
  }
}
BENCHMARK(BM_FillRecord)->Unit(benchmark::kMicrosecond);

// Every key of every clip section read once, section by section.
void BM_ReadRecord(benchmark::State& state) {
  TManual manual;
  FillSessionRecord(manual);
  char section[16], key[16];
  for (auto _ : state) {
    for (int clip = 0; clip < 300; ++clip) {
      std::snprintf(section, sizeof section, "Clip_%.3d", clip);
      for (int k = 0; k < 20; ++k) {
        std::snprintf(key, sizeof key, "Key%.2d", k);
        benchmark::DoNotOptimize(manual.ReadString(section, key, ""));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 300 * 20);
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMicrosecond);

// A key rewritten in the newest clip section, as each answer does.
void BM_RewriteNewestClip(benchmark::State& state) {
  TManual manual;
  FillSessionRecord(manual);
  int answer = 0;
  for (auto _ : state) manual.WriteInteger("Clip_299", "Resp", ++answer);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RewriteNewestClip);

void BM_SerialiseRecord(benchmark::State& state) {
  TManual manual;
  FillSessionRecord(manual);
  for (auto _ : state) {
    TMemoryStream stream;
    manual.SaveToStream(stream);
    state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(stream.Size()));
  }
}
BENCHMARK(BM_SerialiseRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadRecordFromBytes(benchmark::State& state) {
  TManual saved;
  FillSessionRecord(saved);
  TMemoryStream bytes;
  saved.SaveToStream(bytes);
  for (auto _ : state) {
    bytes.Rewind();
    TManual manual;
    manual.LoadFromStream(bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.Size()));
}
BENCHMARK(BM_LoadRecordFromBytes)->Unit(benchmark::kMicrosecond);

// 100,000 one-key sections as bytes, in key order or reversed: the loader
// must not pay for the order of its input.
void BM_LoadManySections(benchmark::State& state) {
  constexpr int kSections = 100000;
  const bool reversed = state.range(0) != 0;
  std::string bytes;
  for (int i = 0; i < kSections; ++i) {
    char section[32];
    std::snprintf(section, sizeof section, "S%.6d", reversed ? kSections - 1 - i : i);
    bytes.append(section).append("\x01K=1\x02");
  }
  for (auto _ : state) {
    TMemoryStream stream;
    stream.bytes = bytes;
    TManual manual;
    manual.LoadFromStream(stream);
    benchmark::DoNotOptimize(manual.SectionCount());
  }
  state.SetLabel(reversed ? "reversed" : "in order");
}
BENCHMARK(BM_LoadManySections)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvizor::bench
