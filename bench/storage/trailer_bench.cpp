// CheckTrailer of a 256 MiB file against the system's sha512sum over the
// same file (run as a child process, output discarded).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "session_record.h"
#include "storage/digest.h"

namespace kvizor::bench {
namespace {

constexpr std::size_t kFileBytes = 256u << 20;

// The sealed file, made once and removed at exit.
const std::string& SealedFile() {
  static const std::string path = [] {
    const std::string made = ScratchPath("sealed.bin");
    std::ofstream out(made, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i)
      chunk[i] = static_cast<char>(i * 2654435761u >> 13);
    for (std::size_t done = 0; done < kFileBytes - kTrailerSize; done += chunk.size()) {
      out.write(chunk.data(), static_cast<std::streamsize>(
                                  std::min(chunk.size(), kFileBytes - kTrailerSize - done)));
    }
    out.close();
    AppendTrailer(made);
    std::atexit([] { std::remove(SealedFile().c_str()); });
    return made;
  }();
  return path;
}

void BM_CheckTrailer256MiB(benchmark::State& state) {
  const std::string& path = SealedFile();
  for (auto _ : state) {
    if (!CheckTrailer(path)) state.SkipWithError("trailer does not match");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CheckTrailer256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha512sum256MiB(benchmark::State& state) {
  const std::string command = "sha512sum '" + SealedFile() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sha512sum failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_Sha512sum256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kvizor::bench
