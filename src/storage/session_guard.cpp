#include "storage/session_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/clock.h"
#include "storage/read_only_file.h"
#include "storage/replace_file.h"
#include "storage/share_clock.h"
#include "storage/write_all.h"

namespace kvizor {
namespace {

// A guard file is a few short lines; anything longer is not one.
constexpr std::int64_t kMaxGuardFile = 4096;
// Rounds of "create, else judge the holder and take over". A round lost to
// another station's claim waits a moment for that station to finish its
// takeover; the bound only stops a share that never settles.
constexpr int kAcquireRounds = 40;
constexpr auto kClaimWait = std::chrono::milliseconds(100);
// A claim left by a station that died in the middle of a takeover; after
// this long by the share's clock it no longer stands in anyone's way.
constexpr double kAbandonedClaimSeconds = 30;

std::string_view ValueOf(std::string_view line, std::string_view key) {
  if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '=') return {};
  return line.substr(key.size() + 1);
}

// kLoaded with the holder, kMissing when there is no guard, anything else
// when the share does not answer or the file cannot be read.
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

// The guard at `path` is still the stale one judged before: the same token,
// or for a guard that could not be read, still unreadable and still old.
bool IsStill(const std::string& path, const GuardHolder& stale, bool readable) {
  GuardHolder holder;
  const LoadResult read = ReadHolder(path, holder);
  if (readable) return read == LoadResult::kLoaded && holder.token == stale.token;
  const auto age = AgeOf(path);
  return read != LoadResult::kLoaded && read != LoadResult::kMissing && age && *age > kStaleSeconds;
}

// Moves the guard away when it is still the stale one; the claim keeps every
// other station from removing it meanwhile.
bool MoveAwayIfStill(const std::string& guard, const GuardHolder& stale, bool readable) {
  if (!IsStill(guard, stale, readable)) return false;
  const std::string moved = guard + "." + RandomTag() + ".stale";
  if (std::rename(guard.c_str(), moved.c_str()) != 0) return false;
  GuardHolder holder;
  if (readable && ReadHolder(moved, holder) == LoadResult::kLoaded && holder.token != stale.token) {
    PutBack(moved, guard);
    return false;
  }
  ::unlink(moved.c_str());
  return true;
}

// Reads the guard through `fd` from its start.
bool ReadThrough(int fd, std::string& text) {
  char buffer[kMaxGuardFile];
  std::size_t length = 0;
  while (length < sizeof buffer) {
    const ssize_t got =
        ::pread(fd, buffer + length, sizeof buffer - length, static_cast<off_t>(length));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  text.assign(buffer, length);
  return true;
}

bool RewriteThrough(int fd, const std::string& text, std::size_t old_length) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put =
        ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  // Only a longer old text is cut back, after the new one is in place.
  return old_length <= text.size() || ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

}  // namespace

std::string GuardPathOf(const std::string& protocol_path) {
  return protocol_path + kGuardSuffix;
}

std::string GuardText(const GuardHolder& holder) {
  const ProcessIdentity& p = holder.process;
  std::string text = "host=" + p.host + "\nboot=" + p.boot + "\npidns=" + p.pidns +
                     "\npid=" + std::to_string(p.pid) + "\npstart=" + p.pstart +
                     "\nstart=" + holder.start + "\ntoken=" + holder.token + "\n";
  if (!holder.session.empty()) text += "session=" + holder.session + "\n";
  return text;
}

GuardHolder ParseGuardText(std::string_view text) {
  GuardHolder holder;
  ProcessIdentity& p = holder.process;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    for (auto [key, field] : {std::pair{"host", &p.host},
                              {"boot", &p.boot},
                              {"pidns", &p.pidns},
                              {"pstart", &p.pstart},
                              {"start", &holder.start},
                              {"token", &holder.token},
                              {"session", &holder.session}})
      if (const auto v = ValueOf(line, key); !v.empty()) *field = v;
    if (const auto v = ValueOf(line, "pid"); !v.empty())
      p.pid = std::strtoll(std::string(v).c_str(), nullptr, 10);
  }
  return holder;
}

bool IsHolderGone(const GuardHolder& holder, std::optional<double> age, StationProcess& process) {
  if (holder.process.SameMachineAs(process.Self()) &&
      !process.IsAlive(holder.process.pid, holder.process.pstart))
    return true;
  return age && *age > kStaleSeconds;
}

bool IsGuardLive(const std::string& guard_path, StationProcess& process) {
  GuardHolder holder;
  const LoadResult result = ReadHolder(guard_path, holder);
  if (result == LoadResult::kMissing) return false;
  if (result == LoadResult::kNotAFile) return false;
  const auto age = AgeOf(guard_path);
  if (result != LoadResult::kLoaded) return !age || *age <= kStaleSeconds;
  return !IsHolderGone(holder, age, process);
}

GuardState SessionGuard::Acquire(const std::string& protocol_path) {
  Release();
  guard_path_ = GuardPathOf(protocol_path);
  self_ = {process_.Self(), NowStamp('-'), RandomTag(), ""};
  holder_host_.clear();
  seconds_until_free_.reset();
  for (int round = 0; round < kAcquireRounds; ++round) {
    if (TryCreate()) return state_ = GuardState::kHeld;
    if (errno != EEXIST) return state_ = GuardState::kUnguarded;
    GuardHolder holder;
    const LoadResult read = ReadHolder(guard_path_, holder);
    if (read == LoadResult::kMissing) continue;  // released meanwhile
    // No station writes a guard as a folder or a device: such a name is
    // the folder's, and it takes no guard.
    if (read == LoadResult::kNotAFile) return state_ = GuardState::kUnguarded;
    const bool readable = read == LoadResult::kLoaded;
    const auto age = AgeOf(guard_path_);
    // This very process left it, when a release could not reach the share.
    const bool own = readable && holder.process.SameProcessAs(self_.process);
    const bool gone = readable ? IsHolderGone(holder, age, process_) : age && *age > kStaleSeconds;
    if (!own && !gone) {
      NoteRefusal(holder, age);
      return state_ = GuardState::kRefused;
    }
    if (TryTakeOver(holder, readable)) return state_ = GuardState::kHeld;
    std::this_thread::sleep_for(kClaimWait);
  }
  return state_ = GuardState::kRefused;
}

void SessionGuard::NoteRefusal(const GuardHolder& holder, std::optional<double> age) {
  holder_host_ = holder.process.host;
  if (age && *age >= kSilentSeconds)
    seconds_until_free_ = static_cast<int>(std::ceil(kStaleSeconds - *age));
}

bool SessionGuard::TryCreate() {
  return CreateExclusive(guard_path_, GuardText(self_));
}

// Of several stations that judged one guard stale, only the one whose
// exclusive create of the claim for that guard succeeds may move it away.
// Moving it is a rename to a name of this station's own, and only after the
// guard was seen to be still the stale one: a rename alone would just as
// well move a fresh guard that another station made a moment before, and
// two stations would each believe they hold the session.
bool SessionGuard::TryTakeOver(const GuardHolder& stale, bool readable) {
  const std::string claim = ClaimPathOf(guard_path_, stale.token);
  if (!CreateExclusive(claim, GuardText(self_))) {
    RemoveAbandonedClaim(claim);
    return false;
  }
  const bool taken = MoveAwayIfStill(guard_path_, stale, readable) && TryCreate();
  // A won claim stays: a station whose share still shows it the stale
  // guard from a cache would otherwise claim it again and move the new
  // guard away. It stands aside after kAbandonedClaimSeconds, and the
  // login's housekeeping removes it later.
  if (!taken) ::unlink(claim.c_str());
  if (taken) holder_host_ = stale.process.host;
  return taken;
}

// A guard cut short is ours too: while it stands nobody else can create
// one, and a takeover leaves a whole text of another token.
bool SessionGuard::StillOurs() const {
  std::string text;
  if (ReadSmallFile(guard_path_, kMaxGuardFile, text) != LoadResult::kLoaded) return false;
  return ParseGuardText(text).token == self_.token || GuardText(self_).starts_with(text);
}

void SessionGuard::NameSession(const std::string& session_id) {
  self_.session = session_id;
  Beat(false);
}

BeatResult SessionGuard::Beat(bool after_gap) {
  if (state_ == GuardState::kLost) return BeatResult::kLost;
  if (state_ != GuardState::kHeld) return BeatResult::kHeld;
  const int fd = ::open(guard_path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && !after_gap && TryCreate()) return BeatResult::kHeld;
  if (fd < 0 && errno == ENOENT) {
    state_ = GuardState::kLost;
    holder_host_.clear();
    return BeatResult::kLost;
  }
  if (fd < 0) return BeatResult::kNoAnswer;
  std::string text;
  BeatResult result = BeatResult::kNoAnswer;
  if (ReadThrough(fd, text)) {
    const GuardHolder holder = ParseGuardText(text);
    // A cut text of our own (empty included) is what a create whose write
    // failed leaves, on a full share above all: a takeover by another
    // station would have left its own whole text.
    const bool cut_own = GuardText(self_).starts_with(text);
    if (holder.token != self_.token && !cut_own) {
      state_ = GuardState::kLost;
      holder_host_ = holder.process.host;
      result = BeatResult::kLost;
    } else if (RewriteThrough(fd, GuardText(self_), text.size())) {
      // Rewriting the guard has the server stamp it with its own time.
      result = BeatResult::kHeld;
    }
  }
  ::close(fd);
  return result;
}

void SessionGuard::Release() {
  if (state_ == GuardState::kHeld && StillOurs()) ::unlink(guard_path_.c_str());
  state_ = GuardState::kNone;
}

}  // namespace kvizor
