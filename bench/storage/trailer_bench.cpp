// CheckTrailer of a 256 MiB file against the system's sha512sum over the
// same file (run as a child process, output discarded). Stopped (Ctrl-C,
// SIGTERM, SIGHUP) it removes the file before it ends; killed outright, its
// sha512sum ends with it (parent-death signal).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "session_record.h"
#include "storage/digest.h"

namespace kvizor::bench {
namespace {

constexpr std::size_t kFileBytes = 256u << 20;

// The sealed file's path for the stop signal's handler, which may call
// unlink but not allocate.
char g_sealed_path[4096] = {};

void RemoveAndStop(int signal) {
  if (g_sealed_path[0] != '\0') ::unlink(g_sealed_path);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void RemoveOnStop(const std::string& path) {
  path.copy(g_sealed_path, sizeof g_sealed_path - 1);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, RemoveAndStop);
}

// sha512sum over the file, its output discarded; true when it succeeds.
bool Sha512sum(const std::string& path) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // It dies with the benchmark, even one that died before this line.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(127);
    ::execlp("sha512sum", "sha512sum", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sealed file, made once and removed at exit.
const std::string& SealedFile() {
  static const std::string path = [] {
    const std::string made = ScratchPath("sealed.bin");
    RemoveOnStop(made);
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
  const std::string& path = SealedFile();
  for (auto _ : state) {
    if (!Sha512sum(path)) state.SkipWithError("sha512sum failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_Sha512sum256MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kvizor::bench
