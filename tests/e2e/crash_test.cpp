// The crash test: the station driver runs sessions and is killed with
// SIGKILL at many points (during registration, right after a reported move,
// a few milliseconds after one so that some kills land inside a save, and at
// random moments); each time the protocol file must load, keep every
// response reported before the kill, and the resumed session must re-enter
// its stage with the clock where the file left it. The random choices use a
// fixed seed, so a failing run can be repeated.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bank_source.h"
#include "protocol_reader.h"
#include "storage/shadow_copy.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace kvizor::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 20261215;
constexpr int kRuns = 30;
constexpr int kKillsPerRun = 8;
constexpr int kMostStarts = 40;  // per run: a session that never ends is a failure

const char* kBank = "e2e-crash";
const char* kPassword = "crash7";

BankSource CrashBank() {
  BankSource bank;
  bank.name = kBank;
  bank.password = kPassword;
  bank.formular = 0;
  bank.question = 1;
  bank.maxi_time = 30;
  for (int i = 0; i < 4; ++i)
    for (const TaskSource& task : MixedTasks()) bank.tasks.push_back(task);
  return bank;
}

struct Totals {
  int runs = 0, starts = 0, kills = 0, kills_in_test = 0, kills_inside_save = 0;
  int moves_checked = 0, resumes_checked = 0, lost = 0, unloadable = 0, resume_mismatches = 0;
  int unexpected_boxes = 0, empty_files = 0, failures = 0;
  std::map<std::string, int> kills_by_window;  // the window on screen at the kill
};

struct Move {
  int clip = 0, task = 0;
  std::string resp;
};

// How the next start of the driver is ended.
struct KillRule {
  enum Kind { kAfterLine, kAfterLineAndDelay, kAtTime, kNever } kind = kNever;
  int line = 0;            // the n-th line of this start (1-based), or
  std::string line_start;  // the n-th line starting with this
  int delay_us = 0;        // after that line, or after the start for kAtTime
};

class Driver {
 public:
  Driver(const fs::path& folder, const std::string& user) {
    int ends[2];
    if (pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<std::string> argv = {KVIZOR_DRIVER, folder.string(), kBank, kPassword, user};
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    out_ = ends[0];
  }
  ~Driver() {
    if (pid_ > 0) Kill();
    if (out_ >= 0) close(out_);
  }
  bool Started() const { return pid_ > 0; }
  bool Ended() const { return ended_; }
  // The next whole line, waiting at most `timeout_ms`; false at the end or
  // on timeout.
  bool NextLine(std::string& line, int timeout_ms) {
    for (;;) {
      const auto cut = buffer_.find('\n');
      if (cut != std::string::npos) {
        line = buffer_.substr(0, cut);
        buffer_.erase(0, cut + 1);
        return true;
      }
      pollfd watch{out_, POLLIN, 0};
      if (poll(&watch, 1, timeout_ms) <= 0) return false;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) {
        ended_ = true;
        return false;
      }
      buffer_.append(chunk, n);
    }
  }
  void Kill() {
    kill(pid_, SIGKILL);
    Reap();
  }
  // True when it ended by itself with exit code 0.
  bool Reap() {
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  bool ended_ = false;
};

class CrashRun {
 public:
  CrashRun(int number, std::mt19937& random, Totals& totals) : random_(random), totals_(totals) {
    char user[16];
    std::snprintf(user, sizeof user, "%03d", 100 + number);
    user_ = user;
    protocol_ = folder_ / ("001-" + user_ + ".p");
  }

  void Go() {
    ++totals_.runs;
    std::vector<KillRule> rules = PlanKills();
    for (int start = 0; start < kMostStarts; ++start) {
      const KillRule rule = start < static_cast<int>(rules.size()) ? rules[start] : KillRule{};
      if (StartOnce(rule)) return;  // the session ran to its end
      CheckAfterKill();
    }
    Fail("the session never came to its end");
  }

 private:
  std::vector<KillRule> PlanKills() {
    std::vector<KillRule> rules;
    // During registration: soon after its window opened.
    rules.push_back({KillRule::kAfterLineAndDelay, 0, "window TFM_Reg", Uniform(0, 3000)});
    // Somewhere in the questionnaires or at the start of the test.
    rules.push_back({KillRule::kAfterLine, Uniform(3, 10), "", 0});
    // In the test: right after a reported move, a little later (some land
    // inside the next save) or at a random moment after the start.
    for (int i = 2; i < kKillsPerRun; ++i) {
      switch (Uniform(0, 2)) {
        case 0:
          rules.push_back({KillRule::kAfterLine, Uniform(1, 3), "saved move", 0});
          break;
        case 1:
          rules.push_back(
              {KillRule::kAfterLineAndDelay, Uniform(1, 3), "saved move", Uniform(0, 3000)});
          break;
        default:
          rules.push_back({KillRule::kAtTime, 0, "", Uniform(150000, 700000)});
      }
    }
    return rules;
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  // One start of the driver; true when the session ended by itself.
  bool StartOnce(const KillRule& rule) {
    window_ = "none yet";
    Driver driver(folder_, user_);
    ++totals_.starts;
    if (!driver.Started()) {
      Fail("the driver did not start");
      return true;
    }
    const auto started = Clock::now();
    bool resumed_checked = false;
    int lines = 0, matches = 0;
    std::string line;
    const auto due = started + std::chrono::microseconds(rule.delay_us);
    for (;;) {
      int wait_ms = 30000;
      if (rule.kind == KillRule::kAtTime) {
        wait_ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count());
        if (wait_ms <= 0) return KillNow(driver);
      }
      if (!driver.NextLine(line, wait_ms)) {
        if (!driver.Ended()) {
          if (rule.kind == KillRule::kAtTime) return KillNow(driver);
          driver.Kill();
          Fail("the driver stalled");
          return true;
        }
        const bool clean = driver.Reap();
        if (!clean || !finished_) Fail("the driver ended without finishing the session");
        return true;
      }
      ++lines;
      Take(line, resumed_checked);
      if (!rule.line_start.empty() && line.rfind(rule.line_start, 0) == 0) ++matches;
      const bool hit = rule.line_start.empty() ? rule.line > 0 && lines == rule.line
                                               : matches == std::max(rule.line, 1);
      if (line == "session over") {
        driver.Reap();
        if (finished_) return true;
        if (!HandleRefusedLogin()) return true;
        return false;
      }
      if (hit && rule.kind == KillRule::kAfterLine) return KillNow(driver);
      if (hit && rule.kind == KillRule::kAfterLineAndDelay) {
        usleep(rule.delay_us);
        return KillNow(driver);
      }
    }
  }

  bool KillNow(Driver& driver) {
    driver.Kill();
    ++totals_.kills;
    ++totals_.kills_by_window[window_];
    if (in_test_) ++totals_.kills_in_test;
    return false;
  }

  // A login refused because a kill left the new file empty (it landed
  // between the creation of the file and its first save): counted, and the
  // file removed as the operator would, so the run can go on.
  bool HandleRefusedLogin() {
    std::error_code error;
    if (saw_open_failure_ && fs::file_size(protocol_, error) == 0 && !error) {
      ++totals_.empty_files;
      fs::remove(protocol_);
      saw_open_failure_ = false;
      return true;
    }
    Fail("the login was refused");
    return false;
  }

  void Take(const std::string& line, bool& resumed_checked) {
    std::istringstream words(line);
    std::string head, what;
    words >> head >> what;
    if (head == "saved" && what == "move") {
      int position = 0;
      Move move;
      std::string word;
      words >> position >> word >> move.clip >> word >> move.task >> word;
      std::getline(words, move.resp);
      if (!move.resp.empty() && move.resp.front() == ' ') move.resp.erase(0, 1);
      moves_[move.clip] = move;
      in_test_ = true;
    } else if (head == "saved" && what == "test") {
      finished_ = true;  // "test over": the session's end is saved
    } else if (head == "window") {
      window_ = what;
      if (!resumed_checked && what != "TFM_Choice") {
        CheckResume(line, what);
        resumed_checked = true;
      }
    } else if (head == "box") {
      const bool expected = line.find("Продолжить сеанс тестирования?") != std::string::npos ||
                            line.find("Прервать сеанс тестирования?") != std::string::npos ||
                            line.find("принимаете их?") != std::string::npos ||
                            line == "box Закончить работу?";
      if (line.find("Не могу открыть файл") != std::string::npos) {
        saw_open_failure_ = true;
      } else if (!expected) {
        ++totals_.unexpected_boxes;
        Fail("unexpected message: " + line);
      }
    }
  }

  // The first stage window of a resumed session: the stage and the clock
  // come from the file as the kill left it.
  void CheckResume(const std::string& line, const std::string& window) {
    if (!have_saved_) return;
    ++totals_.resumes_checked;
    std::istringstream words(line);
    std::string word;
    int step = 0, clip = 0, time = 0;
    words >> word >> word >> word >> step >> word >> clip >> word >> time;
    if (step != saved_step_ || (step == 31 && (time != saved_time_ || clip != saved_clip_))) {
      ++totals_.resume_mismatches;
      Fail("resumed at " + window + " step " + std::to_string(step) + " clip " +
           std::to_string(clip) + " time " + std::to_string(time) + ", the file had step " +
           std::to_string(saved_step_) + " clip " + std::to_string(saved_clip_) + " time " +
           std::to_string(saved_time_));
    }
  }

  // Temporary files "NAME.XXXX.tmp" of the protocol NAME; true when there
  // were any. Each save has its own, so they are cleared for the next kill.
  bool RemoveLeftTemporaryFiles() {
    const std::string prefix = protocol_.filename().string() + ".";
    bool found = false;
    for (const auto& entry : fs::directory_iterator(protocol_.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix) && name.ends_with(".tmp")) {
        found = true;
        fs::remove(entry.path());
      }
    }
    return found;
  }

  void CheckAfterKill() {
    have_saved_ = false;
    // A save writes a temporary file beside the protocol and renames it over
    // the protocol; one left behind means the kill landed inside a save.
    if (RemoveLeftTemporaryFiles()) ++totals_.kills_inside_save;
    std::error_code error;
    if (!fs::exists(protocol_) || (fs::file_size(protocol_, error) == 0 && moves_.empty())) return;
    // The station saves on its own disk first and the folder follows: it
    // resumes from the further of the folder's record and its copy of the
    // same session, so that is the record no answer may be missing from.
    Protocol on_share, shadow;
    const bool shared = on_share.Load(protocol_);
    const bool copied = shadow.Load(ShadowPathOf(protocol_.string(), ShadowRoot())) &&
                        (!shared || SameSession(shadow, on_share));
    if (!shared && !copied) {
      ++totals_.unloadable;
      Fail("neither the protocol file nor the station's copy loads after a kill");
      return;
    }
    const Protocol& record =
        !shared || (copied && ProgressOf(shadow) > ProgressOf(on_share)) ? shadow : on_share;
    for (const auto& [clip, move] : moves_) {
      ++totals_.moves_checked;
      char section[16];
      std::snprintf(section, sizeof section, "Clip_%03d", clip);
      if (record.Int(section, "Task") != move.task || record.Text(section, "Resp") != move.resp) {
        ++totals_.lost;
        Fail(std::string("lost the response of ") + section + " (" + move.resp + "), file has '" +
             record.Text(section, "Resp") + "'");
      }
    }
    have_saved_ = true;
    std::tie(saved_step_, saved_clip_, saved_time_) = ProgressOf(record);
  }

  static std::tuple<int, int, int> ProgressOf(const Protocol& p) {
    return {p.Int("Info", "Step"), p.Int("Info", "Clip"), p.Int("Info", "Time")};
  }
  static bool SameSession(const Protocol& a, const Protocol& b) {
    return a.Text("Info", "Session") == b.Text("Info", "Session") &&
           a.Text("Step00", "Launch") == b.Text("Step00", "Launch");
  }

  void Fail(const std::string& why) {
    ++totals_.failures;
    std::fprintf(stderr, "run %s: %s\n", user_.c_str(), why.c_str());
  }

  std::mt19937& random_;
  Totals& totals_;
  testing::ScratchDir scratch_;
  const fs::path folder_ = scratch_.Root();
  fs::path protocol_;
  std::string user_;
  std::string window_;         // the last stage window reported
  std::map<int, Move> moves_;  // by clip: every response reported as saved
  bool finished_ = false, in_test_ = false, saw_open_failure_ = false;
  bool have_saved_ = false;
  int saved_step_ = 0, saved_clip_ = 0, saved_time_ = 0;
};

}  // namespace
}  // namespace kvizor::e2e

int main() {
  using namespace kvizor::e2e;
  // The stations' shadow copies go to a scratch folder, never into the home
  // of whoever runs the test.
  const kvizor::testing::ScratchDir state;
  ::setenv("XDG_STATE_HOME", state.Root().c_str(), 1);
  if (BuildBank(CrashBank()).empty()) return 1;
  std::mt19937 random(kSeed);
  Totals totals;
  for (int run = 1; run <= kRuns; ++run) CrashRun(run, random, totals).Go();
  std::printf("kills by the window on screen:");
  for (const auto& [window, kills] : totals.kills_by_window)
    std::printf(" %s %d", window.c_str(), kills);
  std::printf("\n");
  std::printf(
      "crash test (seed %u): runs %d, driver starts %d, kills %d (%d during the test, %d inside "
      "a save), responses checked %d, resumes checked %d, records lost %d, unloadable files %d, "
      "resume mismatches %d, unexpected messages %d, empty files left by a kill before the "
      "first save %d\n",
      kSeed, totals.runs, totals.starts, totals.kills, totals.kills_in_test,
      totals.kills_inside_save, totals.moves_checked, totals.resumes_checked, totals.lost,
      totals.unloadable, totals.resume_mismatches, totals.unexpected_boxes, totals.empty_files);
  return totals.failures == 0 ? 0 : 1;
}
