#include "storage/share_writer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "storage/replace_file.h"

namespace kvizor {
namespace {

// The longest the worker sleeps without looking at its lanes again.
constexpr std::uint32_t kLongestWaitMs = 1000;

class Lane;

}  // namespace

struct ShareWriter::State {
  explicit State(Clock& c) : clock(c) {}
  Clock& clock;
  SaveSteps steps;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable changed;
  std::vector<std::shared_ptr<Lane>> lanes;
  bool stop = false;
  bool busy = false;
  bool exited = false;
  std::thread thread;

  void Run();
};

namespace {

// What the window's thread and the worker share of one session; every field
// above the line is read and written under the state's mutex, those below
// only by the worker.
class Lane final : public ShareLane {
 public:
  Lane(std::shared_ptr<ShareWriter::State> state, std::string path,
       std::unique_ptr<SessionGuard> guard, std::uint32_t now)
      : state_(std::move(state)),
        path_(std::move(path)),
        guard_(std::move(guard)),
        last_beat_(now) {}

  void Post(std::string bytes) override {
    std::lock_guard lock(state_->mutex);
    if (status_.lost || superseded_) return;
    pending_ = std::move(bytes);
    ++version_;
    status_.waiting = true;
    state_->wake.notify_all();
  }
  void Release() override {
    std::lock_guard lock(state_->mutex);
    release_ = true;
    state_->wake.notify_all();
  }
  ShareStatus Status() const override {
    std::lock_guard lock(state_->mutex);
    return status_;
  }

  // Under the mutex.
  const std::string& Path() const { return path_; }
  void Supersede() { superseded_ = true; }
  bool Done() const { return done_; }
  bool Waiting() const { return status_.waiting; }
  bool DueAt(std::uint32_t now) const {
    if (done_) return false;
    if (superseded_) return true;
    if (failed_ && TicksBetween(failed_at_, now) < kShareRetryMs) return false;
    return pending_ || release_ || TicksBetween(last_beat_, now) >= kHeartbeatMs;
  }
  std::uint32_t MsUntilDue(std::uint32_t now) const {
    if (failed_) return kShareRetryMs - std::min(kShareRetryMs, TicksBetween(failed_at_, now));
    return kHeartbeatMs - std::min(kHeartbeatMs, TicksBetween(last_beat_, now));
  }

  // One round at the share, with the mutex released; `lock` is held on entry
  // and on return.
  void Pass(std::unique_lock<std::mutex>& lock, Clock& clock);

 private:
  bool ProveAndBeat(std::unique_lock<std::mutex>& lock, std::uint32_t now);
  BeatResult Beat(bool after_gap) {
    const TimedStep timed(state_->steps, SaveStep::kGuard);
    return guard_->Beat(after_gap);
  }
  // Looked up at the first write, on this thread: a share that hangs must
  // not stop the window.
  FolderSync SyncOfFolder() {
    if (!folder_sync_) folder_sync_ = FolderSyncFor(DirectoryOf(path_));
    return *folder_sync_;
  }
  // The session went on elsewhere: nothing more goes to the share.
  void MarkLost() {
    status_ = {false, true, guard_->HolderHost(), false};
    pending_.reset();
    done_ = true;
  }
  void Fail(std::uint32_t now) {
    failed_ = true;
    failed_at_ = now;
    status_.outage = true;
  }

  std::shared_ptr<ShareWriter::State> state_;
  ShareStatus status_;
  std::optional<std::string> pending_;
  std::uint64_t version_ = 0;
  bool release_ = false;
  bool superseded_ = false;
  bool done_ = false;
  bool failed_ = false;
  std::uint32_t failed_at_ = 0;
  // ----
  const std::string path_;
  std::unique_ptr<SessionGuard> guard_;
  std::uint32_t last_beat_;
  std::optional<FolderSync> folder_sync_;
};

// After a failed share operation, or when the last rewrite of the guard is
// long past, nothing is written before the guard is proven this session's:
// the session may have been taken over and finished elsewhere meanwhile.
bool Lane::ProveAndBeat(std::unique_lock<std::mutex>& lock, std::uint32_t now) {
  const bool gap = failed_ || TicksBetween(last_beat_, now) > kGapMs;
  if (!gap && TicksBetween(last_beat_, now) < kHeartbeatMs) return true;
  lock.unlock();
  const BeatResult beat = Beat(gap);
  lock.lock();
  if (beat == BeatResult::kNoAnswer) {
    Fail(now);
    return false;
  }
  if (beat == BeatResult::kLost) {
    MarkLost();
    return false;
  }
  last_beat_ = now;
  return true;
}

void Lane::Pass(std::unique_lock<std::mutex>& lock, Clock& clock) {
  if (superseded_) {
    done_ = true;
    return;
  }
  const std::uint32_t now = clock.TickCount();
  if (!ProveAndBeat(lock, now)) return;
  if (pending_) {
    const std::string bytes = *pending_;
    const std::uint64_t version = version_;
    lock.unlock();
    // A write that hung for long (a share that stopped answering) may have
    // outlasted the guard: it is proven again before the record takes the
    // file's place, and the record is dropped if the session went on
    // elsewhere meanwhile.
    bool moved_away = false;
    const bool written = [&] {
      const TimedStep timed(state_->steps, SaveStep::kShare);
      return ReplaceFileContents(
          path_, bytes,
          [&](const std::string&) {
            if (TicksBetween(now, clock.TickCount()) <= kGapMs) return true;
            moved_away = Beat(true) == BeatResult::kLost;
            return !moved_away;
          },
          SyncOfFolder());
    }();
    lock.lock();
    if (moved_away) {
      MarkLost();
      return;
    }
    if (!written) {
      Fail(now);
      return;
    }
    if (version_ == version) {
      pending_.reset();
      status_.waiting = false;
    }
  }
  failed_ = false;
  status_.outage = false;
  if (release_ && !pending_) {
    lock.unlock();
    guard_->Release();
    lock.lock();
    done_ = true;
  }
}

}  // namespace

void ShareWriter::State::Run() {
  std::unique_lock lock(mutex);
  while (!stop) {
    const std::uint32_t now = clock.TickCount();
    std::shared_ptr<Lane> due;
    std::uint32_t wait = kLongestWaitMs;
    for (const auto& lane : lanes) {
      if (lane->DueAt(now)) {
        due = lane;
        break;
      }
      wait = std::min(wait, lane->MsUntilDue(now));
    }
    if (!due) {
      busy = false;
      changed.notify_all();
      wake.wait_for(lock, std::chrono::milliseconds(std::max<std::uint32_t>(wait, 1)));
      continue;
    }
    busy = true;
    due->Pass(lock, clock);
    std::erase_if(lanes, [](const auto& lane) { return lane->Done(); });
    // A lane just served goes to the back, so that one session's share never
    // starves another's.
    if (auto it = std::find(lanes.begin(), lanes.end(), due); it != lanes.end())
      std::rotate(it, it + 1, lanes.end());
    changed.notify_all();
  }
  // Each lane holds the state too: letting go of them here breaks the
  // circle once the worker is over.
  lanes.clear();
  exited = true;
  busy = false;
  changed.notify_all();
}

ShareWriter::ShareWriter(Clock& clock) : state_(std::make_shared<State>(clock)) {
  state_->thread = std::thread([state = state_] { state->Run(); });
}

ShareWriter::~ShareWriter() {
  if (!Stop(std::chrono::seconds(2))) state_->thread.detach();
}

std::shared_ptr<ShareLane> ShareWriter::Open(const std::string& path,
                                             std::unique_ptr<SessionGuard> guard) {
  std::lock_guard lock(state_->mutex);
  for (const auto& lane : state_->lanes)
    if (lane->Path() == path) lane->Supersede();
  auto lane = std::make_shared<Lane>(state_, path, std::move(guard), state_->clock.TickCount());
  state_->lanes.push_back(lane);
  state_->wake.notify_all();
  return lane;
}

std::uint32_t ShareWriter::Tick() const {
  return state_->clock.TickCount();
}

SaveSteps& ShareWriter::Steps() {
  return state_->steps;
}

int ShareWriter::WaitingSessions() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(std::count_if(state_->lanes.begin(), state_->lanes.end(),
                                        [](const auto& lane) { return lane->Waiting(); }));
}

void ShareWriter::Nudge() {
  std::lock_guard lock(state_->mutex);
  state_->busy = true;
  state_->wake.notify_all();
}

bool ShareWriter::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  const auto settled = [this] {
    const std::uint32_t now = state_->clock.TickCount();
    return state_->exited ||
           (!state_->busy && std::none_of(state_->lanes.begin(), state_->lanes.end(),
                                          [now](const auto& lane) { return lane->DueAt(now); }));
  };
  return state_->changed.wait_for(lock, limit, settled);
}

bool ShareWriter::WaitDelivered(std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, limit, [this] {
    return std::none_of(state_->lanes.begin(), state_->lanes.end(),
                        [](const auto& lane) { return lane->Waiting(); });
  });
}

bool ShareWriter::Stop(std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  if (!state_->thread.joinable()) return true;
  state_->stop = true;
  state_->wake.notify_all();
  if (!state_->changed.wait_for(lock, limit, [this] { return state_->exited; })) return false;
  lock.unlock();
  state_->thread.join();
  return true;
}

}  // namespace kvizor
