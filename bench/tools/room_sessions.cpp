/*
 * Simulates examinees sitting a bank and leaves each session as a store of sections and keys.
 * FillStart writes the opening sections, then TakeTest has Present lay out each position as a
 * clip, asks the Examinee for a response to it and scores it. WriteRoomSessions saves only
 * finished stores to disk, while SitSession hands the store to a callback as it grows. Random
 * draws come from one seeded generator per call, so adding, removing or reordering a draw changes
 * everything generated after it.
 */
#include "room_sessions.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "kvizor/installation_settings.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "testwindow/clip_log.h"
#include "testwindow/scoring.h"

namespace kvizor::bench {
namespace {

const char* const kSurnames[] = {"Иванова",  "Петров",   "Смирнова", "Кузнецов", "Попова",
                                 "Васильев", "Соколова", "Михайлов", "Новикова", "Фёдоров"};
const char* const kNames[] = {"Анна", "Борис", "Вера", "Глеб", "Дарья", "Егор", "Жанна", "Илья"};

// A response the key accepts: its text up to the first "=" (the banks used
// here write no literal "=", which a key spells "==").
std::string RightResponse(const std::string& key) {
  // A key without "=" comes back whole, since find then gives npos: "2=two" yields "2" and "13"
  // stays "13".
  return key.substr(0, key.find('='));
}

// A near miss of a right text: the last digit off by one, or the last letter
// dropped.
std::string Misspelt(std::string text) {
  if (text.empty()) return "0";
  char& last = text.back();
  if (last >= '0' && last <= '9') {
    // The digit wraps, so "13" becomes "14" and "9" becomes "0".
    last = static_cast<char>('0' + (last - '0' + 1) % 10);
  } else {
    // This drops one byte, which is a whole letter in a single-byte code page such as
    // Windows-1251.
    text.pop_back();
  }
  return text;
}

// The lowest set bit decides: 4 gives four options, 6 gives three, and a value with none of the
// three bits gives five.
int OptionsOf(int type_bits) {
  if (type_bits & 1) return 2;
  if (type_bits & 2) return 3;
  if (type_bits & 4) return 4;
  return 5;
}

// Keeps a reference to the caller's generator, which must outlive it; ability is drawn once and
// holds for the whole session.
class Examinee {
 public:
  Examinee(std::mt19937& random) : random_(random) {
    ability_ = std::uniform_real_distribution<double>(-1.5, 1.8)(random_);
  }

  // The response to the task of clip `section`: right with a chance that
  // grows with ability over the task's difficulty, else a plausible slip.
  std::string Answer(TManual& store, const std::string& section, int task) {
    // Depends on the task number alone, so a task is equally hard for every examinee, between -1.5
    // and 1.5.
    const double difficulty = std::sin(task * 2.1) * 1.5;
    // A logistic curve: ability equal to difficulty gives 0.5, one unit above it about 0.85.
    const double chance = 1 / (1 + std::exp(-1.7 * (ability_ - difficulty)));
    const std::string right = RightResponse(store.ReadString(section, "Answer", ""));
    if (Uniform() < chance) return right;
    if (Uniform() < 0.08) return "";
    if (store.ReadInteger(section, "SortID", 0) == 2) return Misspelt(right);
    // Any other button.
    const int options = OptionsOf(store.ReadInteger(section, "TypeID", 0));
    // Starting equal to the right response forces a first draw. The loop can end because OptionsOf
    // gives at least two buttons; a right response of "13" matches no single button, so the first
    // draw stands.
    std::string wrong = right;
    while (wrong == right) wrong = std::to_string(1 + Pick(options));
    return wrong;
  }

  int TaskSeconds() { return 10 + static_cast<int>(Pick(40)); }

  double Uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }
  // `count` must be at least 1, as 0 - 1 would wrap to the largest size_t.
  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

 private:
  std::mt19937& random_;
  double ability_ = 0;
};

void FillStart(TManual& store, const TBank& bank, int host, int user, Examinee& examinee) {
  store.WriteInteger("Info", "Host", host);
  store.WriteInteger("Info", "User", user);
  store.WriteInteger("Info", "Step", 31);
  store.WriteInteger("Bank", "Subject", bank.Subject);
  store.WriteString("Bank", "Comment", bank.Comment);
  store.WriteInteger("Bank", "Counter", bank.Counter);
  store.WriteInteger("Test", "MaxiTime", bank.MaxiTime);
  store.WriteString("Formular", "Fio",
                    Cp1251FromUtf8(std::string(kSurnames[examinee.Pick(std::size(kSurnames))]) +
                                   " " + kNames[examinee.Pick(std::size(kNames))]));
  for (const int step : {0, 11, 31}) {
    store.WriteInteger(StepSection(step), "Access", 1);
    store.WriteString(StepSection(step), "Launch", "2026.12.15 09:00:00");
  }
}

void TakeTest(TManual& store, const TBank& bank, int host, int user, Examinee& examinee,
              bool may_stop_early, const MoveSaved& saved) {
  // When early stops are not allowed the draw is skipped too, so one seed gives different answers
  // in SitSession and WriteRoomSessions.
  const bool stops_early = may_stop_early && examinee.Uniform() < 0.1;
  const int last = stops_early ? 1 + static_cast<int>(examinee.Pick(bank.Counter)) : bank.Counter;
  int time_ms = 0;
  for (int position = 1; position <= last; ++position) {
    const int clip = Present(store, bank, host, user, position);
    const std::string section = ClipSection(clip);
    // Present has to come first, as the answer is worked out from the section's own keys, and the
    // response must be stored before ScoreClip runs.
    store.WriteString(section, "Resp",
                      examinee.Answer(store, section, store.ReadInteger(section, "Task", 0)));
    ScoreClip(store, bank, clip);
    const int spent = examinee.TaskSeconds() * 1000;
    store.WriteInteger(section, "Access", 1);
    store.WriteInteger(section, "Time", spent);
    store.WriteInteger("Info", "Clip", clip);
    time_ms += spent;
    store.WriteInteger("Info", "Time", time_ms);
    if (saved) saved(store);
  }
  // With no positions to present the loop writes no time, and this line still records 0.
  store.WriteInteger("Info", "Time", time_ms);
  store.WriteString(StepSection(31), "Finish", "2026.12.15 09:20:00");
  store.WriteString(StepSection(0), "Finish", "2026.12.15 09:20:00");
  if (saved) saved(store);
}

}  // namespace

TBank SampleBank(int tasks) {
  TBank bank;
  bank.Subject = 1;
  bank.Comment = "01 Пробный банк"_cp;
  bank.Counter = tasks;
  bank.Progress = 1;
  bank.MaxiTime = 20;
  const std::string answers[] = {"2", "13", "Москва"_cp};
  for (int t = 0; t < tasks; ++t) {
    auto task = std::make_unique<TTask>();
    task->Weight = 1;
    task->Number = 2;
    for (int v = 0; v < 2; ++v) {
      auto variant = std::make_unique<TQues>();
      // The remainder picks sort and answer together: task index 2 gets SortID 2, TypeID 1 and the
      // text answer.
      variant->SortID = t % 3;
      variant->TypeID = variant->SortID == 2 ? 1 : 4;
      variant->Answer = answers[t % 3];
      task->Variants.push_back(std::move(variant));
    }
    bank.Tasks.push_back(std::move(task));
  }
  return bank;
}

void WriteRoomSessions(const TBank& bank, const std::string& folder, int count,
                       std::uint32_t seed) {
  std::filesystem::create_directories(folder);
  // One generator serves the sessions in turn, so a larger `count` leaves the earlier sessions
  // unchanged.
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    // Index 99 is host 1, user 100; index 100 is host 2, user 1.
    const int host = 1 + i / 100, user = 1 + i % 100;
    Examinee examinee(random);
    TManual store;
    FillStart(store, bank, host, user, examinee);
    TakeTest(store, bank, host, user, examinee, true, nullptr);
    const std::string path =
        (std::filesystem::path(folder) / (ProtocolName(host, user) + ".p")).string();
    if (!SaveProtocol(store, path, settings::kProtocolPassphrase))
      throw std::runtime_error("cannot write " + path);
  }
}

void SitSession(const TBank& bank, int host, int user, std::uint32_t seed, const MoveSaved& saved) {
  std::mt19937 random(seed);
  Examinee examinee(random);
  TManual store;
  FillStart(store, bank, host, user, examinee);
  // Called without the emptiness test TakeTest makes, so `saved` must hold a function here.
  saved(store);
  TakeTest(store, bank, host, user, examinee, false, saved);
}

}  // namespace kvizor::bench
