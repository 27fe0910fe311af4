#include "storage/session_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/clock.h"
#include "storage/read_only_file.h"
#include "storage/replace_file.h"
#include "storage/share_clock.h"
#include "storage/write_all.h"

namespace kvizor {
namespace {

// A guard file is a few short lines; anything longer is not one.
constexpr std::int64_t kMaxGuardFile = 4096;
// Rounds of "create, else judge the holder and take over" before giving
// up: each lost round means another station has just won the guard.
constexpr int kAcquireRounds = 4;

class LinuxStationProcess final : public StationProcess {
 public:
  std::string HostName() override {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "?";
    return name;
  }
  std::int64_t Pid() override { return ::getpid(); }
  bool IsAlive(std::int64_t pid) override {
    // EPERM: the process exists but belongs to another user.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
    return !IsZombie(pid);
  }

 private:
  // A killed station whose parent has not collected it yet still answers
  // kill(); its state letter in /proc tells it is gone.
  static bool IsZombie(std::int64_t pid) {
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
  }
};

StationProcess* g_process = nullptr;
bool g_unguarded_noticed = false;

std::string_view ValueOf(std::string_view line, std::string_view key) {
  if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '=') return {};
  return line.substr(key.size() + 1);
}

// kLoaded with the holder, kMissing when there is no guard, anything else
// when the share does not answer.
LoadResult ReadHolder(const std::string& path, GuardHolder& holder) {
  std::string text;
  const LoadResult result = ReadSmallFile(path, kMaxGuardFile, text);
  if (result == LoadResult::kLoaded) holder = ParseGuardText(text);
  return result;
}

std::optional<double> AgeOf(const std::string& path) {
  const auto now = ShareNow(DirectoryOf(path));
  const auto written = FileTime(path);
  if (!now || !written) return std::nullopt;
  return *now - *written;
}

// Creates `path` only when no guard is there; errno tells why not.
bool CreateExclusive(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The guard exists from here on; a short write leaves a guard whose
  // holder reads as unknown, which still guards.
  WriteAll(fd, text.data(), text.size());
  ::close(fd);
  return true;
}

// What this station's earlier session left behind, when a release could
// not reach the share: this process runs one session at a time.
bool IsOwnLeftover(const GuardHolder& holder) {
  StationProcess& process = CurrentStationProcess();
  return holder.host == process.HostName() && holder.pid == process.Pid();
}

// Another station took the guard over between our look and our rename: its
// fresh guard goes back in place. A link does not replace a guard that a
// third station has made meanwhile; that one then stands, and the station
// whose guard this was finds it gone at its next beat.
void PutBack(const std::string& moved, const std::string& guard) {
  if (::link(moved.c_str(), guard.c_str()) == 0 || errno == EEXIST) {
    ::unlink(moved.c_str());
    return;
  }
  // A file system without hard links.
  std::rename(moved.c_str(), guard.c_str());
}

// A claim left by a station that died in the middle of a takeover; after
// this long by the share's clock it no longer stands in anyone's way.
constexpr double kAbandonedClaimSeconds = 30;

// The claim's name carries the stale guard's token, which comes from a file
// on the share: only its hexadecimal digits go into a file name.
std::string ClaimPathOf(const std::string& guard, const std::string& token) {
  std::string tag;
  for (const char c : token)
    if (std::isxdigit(static_cast<unsigned char>(c)) && tag.size() < 32) tag += c;
  return guard + "." + (tag.empty() ? "0" : tag) + ".claim";
}

void RemoveAbandonedClaim(const std::string& claim) {
  const auto age = AgeOf(claim);
  if (age && *age > kAbandonedClaimSeconds) ::unlink(claim.c_str());
}

// Moves the guard away when it is still the stale one; the claim keeps every
// other station from removing it meanwhile.
bool MoveAwayIfStill(const std::string& guard, const GuardHolder& stale) {
  GuardHolder holder;
  if (ReadHolder(guard, holder) != LoadResult::kLoaded || holder.token != stale.token) return false;
  const std::string moved = guard + "." + RandomTag() + ".stale";
  if (std::rename(guard.c_str(), moved.c_str()) != 0) return false;
  if (ReadHolder(moved, holder) == LoadResult::kLoaded && holder.token != stale.token) {
    PutBack(moved, guard);
    return false;
  }
  ::unlink(moved.c_str());
  return true;
}

}  // namespace

std::string GuardPathOf(const std::string& protocol_path) {
  return protocol_path + kGuardSuffix;
}

std::string GuardText(const GuardHolder& holder) {
  return "host=" + holder.host + "\npid=" + std::to_string(holder.pid) + "\nstart=" + holder.start +
         "\ntoken=" + holder.token + "\n";
}

GuardHolder ParseGuardText(std::string_view text) {
  GuardHolder holder;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (const auto v = ValueOf(line, "host"); !v.empty()) holder.host = v;
    if (const auto v = ValueOf(line, "start"); !v.empty()) holder.start = v;
    if (const auto v = ValueOf(line, "token"); !v.empty()) holder.token = v;
    if (const auto v = ValueOf(line, "pid"); !v.empty())
      holder.pid = std::strtoll(std::string(v).c_str(), nullptr, 10);
  }
  return holder;
}

StationProcess& CurrentStationProcess() {
  static LinuxStationProcess linux_process;
  return g_process != nullptr ? *g_process : linux_process;
}

void SetCurrentStationProcess(StationProcess* process) {
  g_process = process;
}

bool IsHolderGone(const GuardHolder& holder, std::optional<double> age) {
  StationProcess& process = CurrentStationProcess();
  if (holder.host == process.HostName() && holder.pid > 0 && !process.IsAlive(holder.pid))
    return true;
  return age && *age > kStaleSeconds;
}

bool IsGuardLive(const std::string& guard_path) {
  GuardHolder holder;
  const LoadResult result = ReadHolder(guard_path, holder);
  if (result == LoadResult::kMissing) return false;
  // A guard that cannot be read may well be live; nothing of it is touched.
  if (result != LoadResult::kLoaded) return true;
  return !IsHolderGone(holder, AgeOf(guard_path));
}

GuardState SessionGuard::Acquire(const std::string& protocol_path) {
  Release();
  StationProcess& process = CurrentStationProcess();
  guard_path_ = GuardPathOf(protocol_path);
  self_ = {process.HostName(), process.Pid(), NowStamp('-'), RandomTag()};
  holder_host_.clear();
  for (int round = 0; round < kAcquireRounds; ++round) {
    if (TryCreate()) return state_ = GuardState::kHeld;
    if (errno != EEXIST) return state_ = GuardState::kUnguarded;
    GuardHolder holder;
    const LoadResult read = ReadHolder(guard_path_, holder);
    if (read == LoadResult::kMissing) continue;  // released meanwhile
    if (read != LoadResult::kLoaded) return state_ = GuardState::kUnguarded;
    holder_host_ = holder.host;
    if (!IsOwnLeftover(holder) && !IsHolderGone(holder, AgeOf(guard_path_)))
      return state_ = GuardState::kRefused;
    if (TryTakeOver(holder)) return state_ = GuardState::kHeld;
  }
  return state_ = GuardState::kRefused;
}

bool SessionGuard::TryCreate() {
  if (!CreateExclusive(guard_path_, GuardText(self_))) return false;
  last_beat_ = CurrentClock().TickCount();
  return true;
}

// Of several stations that judged one guard stale, only the one whose
// exclusive create of the claim for that guard succeeds may move it away.
// Moving it is a rename to a name of this station's own, and only after the
// guard was seen to be still the stale one: a rename alone would just as
// well move a fresh guard that another station made a moment before, and
// two stations would each believe they hold the session.
bool SessionGuard::TryTakeOver(const GuardHolder& stale) {
  const std::string claim = ClaimPathOf(guard_path_, stale.token);
  if (!CreateExclusive(claim, GuardText(self_))) {
    RemoveAbandonedClaim(claim);
    return false;
  }
  const bool taken = MoveAwayIfStill(guard_path_, stale) && TryCreate();
  ::unlink(claim.c_str());
  return taken;
}

bool SessionGuard::StillOurs() const {
  GuardHolder holder;
  return ReadHolder(guard_path_, holder) == LoadResult::kLoaded && holder.token == self_.token;
}

void SessionGuard::Beat() {
  if (state_ != GuardState::kHeld) return;
  const std::uint32_t now = CurrentClock().TickCount();
  if (TicksBetween(last_beat_, now) < kHeartbeatMs) return;
  last_beat_ = now;
  GuardHolder holder;
  const LoadResult read = ReadHolder(guard_path_, holder);
  if (read == LoadResult::kMissing) {
    // Removed by hand while the session runs: it is put back.
    TryCreate();
  } else if (read == LoadResult::kLoaded && holder.token != self_.token) {
    state_ = GuardState::kLost;
    holder_host_ = holder.host;
  } else if (read == LoadResult::kLoaded) {
    Write();
  }
  // Otherwise the share does not answer; the next beat tries again.
}

// Rewriting the guard in place has the server stamp it with its own time.
void SessionGuard::Write() {
  const int fd = ::open(guard_path_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  const std::string text = GuardText(self_);
  WriteAll(fd, text.data(), text.size());
  ::close(fd);
}

void SessionGuard::Release() {
  if (state_ == GuardState::kHeld && StillOurs()) ::unlink(guard_path_.c_str());
  state_ = GuardState::kNone;
}

bool FirstUnguardedNotice() {
  const bool first = !g_unguarded_noticed;
  g_unguarded_noticed = true;
  return first;
}

void ForgetUnguardedNotice() {
  g_unguarded_noticed = false;
}

}  // namespace kvizor
