// The protocol file against bare zlib plus a plain write or read of the same
// bytes. The safe save also syncs the file and its directory; the baseline
// is given both without and with that sync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "kvizor/installation_settings.h"
#include "session_record.h"
#include "storage/masker.h"

namespace kvizor::bench {
namespace {

std::string Serialised(const TManual& manual) {
  TMemoryStream stream;
  manual.SaveToStream(stream);
  return stream.bytes;
}

std::string Deflated(const std::string& plain) {
  uLongf size = compressBound(plain.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(plain.data()), plain.size(), Z_DEFAULT_COMPRESSION);
  packed.resize(size);
  return packed;
}

void PlainWrite(const std::string& path, const std::string& bytes, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
  if (sync) ::fsync(fd);
  ::close(fd);
}

std::string PlainRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_SaveProtocol(benchmark::State& state) {
  TManual manual;
  FillSessionRecord(manual);
  const std::string path = ScratchPath("save.p");
  for (auto _ : state) {
    if (!SaveProtocol(manual, path, settings::kProtocolPassphrase)) state.SkipWithError("save");
  }
  state.counters["file_bytes"] = static_cast<double>(PlainRead(path).size());
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveProtocol)->Unit(benchmark::kMicrosecond);

// Serialising the store, bare zlib and one write; arg 1 adds an fsync.
void BM_SaveBaseline(benchmark::State& state) {
  TManual manual;
  FillSessionRecord(manual);
  const std::string path = ScratchPath("baseline.p");
  for (auto _ : state) PlainWrite(path, Deflated(Serialised(manual)), state.range(0) != 0);
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadProtocol(benchmark::State& state) {
  TManual saved;
  FillSessionRecord(saved);
  const std::string path = ScratchPath("load.p");
  SaveProtocol(saved, path, settings::kProtocolPassphrase);
  for (auto _ : state) {
    TManual manual;
    if (!LoadProtocol(manual, path, settings::kProtocolPassphrase)) state.SkipWithError("load");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadProtocol)->Unit(benchmark::kMicrosecond);

// One read, bare zlib and loading the store from the bytes.
void BM_LoadBaseline(benchmark::State& state) {
  TManual saved;
  FillSessionRecord(saved);
  const std::string plain = Serialised(saved);
  const std::string path = ScratchPath("load-baseline.p");
  PlainWrite(path, Deflated(plain), false);
  for (auto _ : state) {
    const std::string packed = PlainRead(path);
    uLongf size = plain.size();
    TMemoryStream stream;
    stream.bytes.resize(size);
    uncompress(reinterpret_cast<Bytef*>(stream.bytes.data()), &size,
               reinterpret_cast<const Bytef*>(packed.data()), packed.size());
    TManual manual;
    manual.LoadFromStream(stream);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvizor::bench
