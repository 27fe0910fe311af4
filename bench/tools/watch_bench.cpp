// One refresh of `watch` over a room of 500 protocol files: the files that
// changed are read again and the table is laid out. At the default 2 s
// interval, CPU time per refresh / 2 s is the share of one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "kvizor/installation_settings.h"
#include "organisers/watch_room.h"
#include "room_sessions.h"
#include "shell/master.h"
#include "storage/masker.h"

namespace kvizor::bench {
namespace {

constexpr int kSessions = 500;

class Room {
 public:
  Room()
      : folder_((std::filesystem::temp_directory_path() /
                 ("kvizor-watch-bench-" + std::to_string(::getpid())))
                    .string()) {
    WriteRoomSessions(SampleBank(25), folder_, kSessions, 7);
  }
  ~Room() { std::filesystem::remove_all(folder_); }
  const std::string& Folder() const { return folder_; }

  // Saves `count` of the sessions again, as stations in the test do.
  void Resave(int count) {
    for (int i = 0; i < count; ++i, next_ = (next_ + 1) % kSessions) {
      const std::string path =
          folder_ + "/" + ProtocolName(1 + next_ / 100, 1 + next_ % 100) + ".p";
      TManual store;
      LoadProtocol(store, path, settings::kProtocolPassphrase);
      store.WriteInteger("Info", "Time", store.ReadInteger("Info", "Time", 0) + 1000);
      SaveProtocol(store, path, settings::kProtocolPassphrase);
    }
  }

 private:
  std::string folder_;
  int next_ = 0;
};

// Every station saves once a minute: at a 2 s refresh about 500 / 30 files
// changed since the last one. The argument is how many.
void BM_WatchRefresh(benchmark::State& state) {
  Room room;
  tool::RoomScan scan(room.Folder());
  scan.Refresh();
  for (auto _ : state) {
    state.PauseTiming();
    room.Resave(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    scan.Refresh();
    const auto lines = scan.Lines();
    benchmark::DoNotOptimize(tool::RoomTable(room.Folder(), lines, {std::time(nullptr), true}));
  }
}
BENCHMARK(BM_WatchRefresh)->Arg(0)->Arg(17)->Arg(kSessions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvizor::bench
