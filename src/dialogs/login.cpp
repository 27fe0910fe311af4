#include "dialogs/login.h"

#include <algorithm>
#include <filesystem>

#include "dialogs/login_extra_time.h"
#include "dialogs/validators.h"
#include "kvizor/installation_settings.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/format_text.h"
#include "platform/probes.h"
#include "shell/master.h"
#include "storage/bank.h"
#include "storage/digest.h"
#include "storage/housekeeping.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/protocol_progress.h"
#include "storage/session_events.h"
#include "storage/station_conf.h"

namespace kvizor {
namespace {

// A field of the login view seen through the checks' EditField seam.
class ViewField final : public EditField {
 public:
  ViewField(LoginView& view, LoginField field, LoginControl control)
      : view_(view), field_(field), control_(control) {}
  std::string Text() const override { return view_.Text(field_); }
  void SelectAll() override { view_.SelectAll(field_); }
  void Focus() override { view_.Focus(control_); }

 private:
  LoginView& view_;
  LoginField field_;
  LoginControl control_;
};

// Shows the wait cursor for as long as it lives.
class WaitCursor {
 public:
  explicit WaitCursor(LoginView& view) : view_(view) { view_.SetWaitCursor(true); }
  ~WaitCursor() { view_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  LoginView& view_;
};

std::string Shown(const std::string& path) {
  return Cp1251FromUtf8(path);
}

std::string StemOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

int NumberOrZero(const std::string& text) {
  return ParseIntInRange(text, 0, 999).value_or(0);
}

std::string TrailerLine(bool checked) {
  return checked ? "Удалось проверить файл\n"_cp : "Не могу прочитать файл\n"_cp;
}

void WriteNewRecord(TMaster& master) {
  TManual& store = master.Manual;
  TBank& bank = master.Bank;
  SystemProbes& probes = CurrentProbes();
  store.Clear();
  store.WriteInteger("Info", "Version", 77);
  store.WriteInteger("Info", "Windows", probes.VersionWord());
  store.WriteInteger("Info", "MemSize", probes.MemorySize());
  store.WriteInteger("Info", "InpMode", probes.InputMode());
  store.WriteInteger("Info", "Desktop", probes.DesktopFlag());
  store.WriteInteger("Info", "TestDev", probes.DriveType(master.TestFile));
  store.WriteInteger("Info", "ProtDev", probes.DriveType(master.ProtFile));
  store.WriteInteger("Info", "Host", master.Host);
  store.WriteInteger("Info", "User", master.User);
  master.Jump = bank.Progress;
  for (int i = 0; i < bank.Counter && i < static_cast<int>(bank.Tasks.size()); ++i)
    if (bank.Tasks[i]->Choice == kChoiceAdaptive) master.Jump = 0;
  store.WriteInteger("Info", "Jump", master.Jump);
  store.WriteInteger("Bank", "Subject", bank.Subject);
  store.WriteString("Bank", "Comment", bank.Comment);
  store.WriteInteger("Bank", "Counter", bank.Counter);
  store.WriteString("Test", "PassWord", bank.PassWord);
  store.WriteInteger("Test", "Formular", bank.Formular);
  store.WriteInteger("Test", "Question", bank.Question);
  store.WriteInteger("Test", "Director", static_cast<std::int32_t>(bank.Director.size()));
  store.WriteInteger("Test", "Exchange", bank.Exchange);
  store.WriteInteger("Test", "Progress", bank.Progress);
  store.WriteInteger("Test", "MaxiTime", bank.MaxiTime);
  store.WriteInteger("Test", "MiniTask", bank.MiniTask);
  store.WriteInteger("Test", "StdError", bank.StdError);
  if (bank.Comment.find("11 кл. (абитур.)"_cp) != std::string::npos) bank.FinScore = 1;
  store.WriteInteger("Test", "RawScore", bank.RawScore);
  store.WriteInteger("Test", "FinScore", bank.FinScore);
}

// The question of a resume: the head, the examinee's name on a line of its
// own after an empty one, or without a name the question right after.
std::string ResumeQuestion(const std::string& head, const std::string& fio) {
  std::string text = head + "\n" + fio + "\n";
  const auto triple = text.find("\n\n\n");
  if (triple != std::string::npos) text.replace(triple, 3, "\n");
  return text + "Продолжить сеанс тестирования?"_cp;
}

bool IsEmptyFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::file_size(path, error) == 0 && !error;
}

// Removes the protocol file this login created when nothing was ever
// written to it, so that a later login with the same numbers starts afresh.
void RemoveIfEmpty(const std::string& path) {
  std::error_code error;
  if (IsEmptyFile(path)) std::filesystem::remove(path, error);
}

}  // namespace

LoginPlaces StationPlaces() {
  return {ProgramPath(), ProgramDir(), CurrentDir(), kStationConfPath};
}

NumberProposal ProposeNumbers(const std::vector<std::string>& names, std::optional<int> station) {
  int a = station.value_or(1), m = 0;
  for (const std::string& name : names) {
    const int b = NumberOrZero(name.substr(0, 3));
    const int c = name.size() > 4 ? NumberOrZero(name.substr(4, 3)) : 0;
    if (name != ProtocolName(b, c)) continue;
    if (!station && b > a && c > 0) {
      a = b;
      m = 0;
    }
    if (b == a && c > m) m = c;
  }
  return {a % 1000, (m + 1) % 1000};
}

bool IsServableBank(const TBank& bank) {
  if (bank.Counter > kMaxBankTasks || static_cast<int>(bank.Tasks.size()) < bank.Counter)
    return false;
  for (int i = 0; i < bank.Counter; ++i)
    if (bank.Tasks[i]->Variants.empty() || bank.Tasks[i]->Number < 1) return false;
  return true;
}

void LoginLogic::Create() {
  banks_ = ListFiles(places_.program_dir, ".tst");
  std::sort(banks_.begin(), banks_.end(), [](const std::string& a, const std::string& b) {
    return CompareKeys(Cp1251FromUtf8(StemOf(a)), Cp1251FromUtf8(StemOf(b))) < 0;
  });
  for (const std::string& bank : banks_) view_.AddTest(Cp1251FromUtf8(StemOf(bank)));
  if (banks_.size() == 1) view_.SelectTest(0);
  if (view_.SelectedTest() == 0) view_.Focus(LoginControl::kPass);

  RemoveAbandonedFiles(places_.current_dir, master_.Storage.Station().process);
  std::vector<std::string> protocols;
  for (const std::string& name : ListFiles(places_.current_dir, ".p"))
    protocols.push_back(StemOf(name));
  const NumberProposal proposal =
      ProposeNumbers(protocols, ReadStationNumber(places_.station_conf));
  view_.SetText(LoginField::kHost, ThreeDigits(proposal.host));
  view_.SetText(LoginField::kUser, ThreeDigits(proposal.user));
}

bool LoginLogic::NumberKeyPress(unsigned char c) {
  return PassKey([](unsigned char k) { return IsDecimalDigit(k) || IsLatinLetter(k); }, c);
}

const std::string& LoginLogic::SelectedTestName() {
  const int index = view_.SelectedTest();
  if (index < 0 || index >= static_cast<int>(banks_.size())) {
    view_.Focus(LoginControl::kTest);
    RaiseError("Необходимо выбрать тест."_cp);
  }
  return banks_[index];
}

std::string LoginLogic::BankPath(const std::string& name) const {
  return AddTrailingSeparator(places_.program_dir) + name;
}

void LoginLogic::ReportClick() {
  const std::string bank_path = BankPath(SelectedTestName());
  bool program_ok = false, bank_ok = false;
  {
    WaitCursor wait(view_);
    program_ok = CheckTrailer(places_.program_path);
    bank_ok = CheckTrailer(bank_path);
  }
  const std::string report = TrailerLine(program_ok) + Shown(places_.program_path) + "\n\n" +
                             TrailerLine(bank_ok) + Shown(bank_path);
  if (program_ok && bank_ok)
    InfoBox(report);
  else
    ErrorBox(report);
}

void LoginLogic::OpenBank() {
  master_.TestFile = BankPath(SelectedTestName());
  TBank& bank = master_.Bank;
  if (!bank.Load(master_.TestFile, view_.Text(LoginField::kPass))) {
    view_.Focus(LoginControl::kTest);
    RaiseCannot("открыть тест"_cp, Shown(master_.TestFile));
  }
  // A damaged picture would only show when its task comes up, in the middle
  // of a session; the trailer finds any damage before the session starts.
  if (!CheckTrailer(master_.TestFile)) {
    view_.Focus(LoginControl::kTest);
    RaiseError("Тест повреждён и не может быть проведён."_cp, Shown(master_.TestFile));
  }
  if (bank.Subject == 0) {
    view_.Focus(LoginControl::kPass);
    view_.SelectAll(LoginField::kPass);
    RaiseError("Неправильный пароль."_cp);
  }
  if (!IsServableBank(bank)) {
    view_.Focus(LoginControl::kTest);
    RaiseError("Тест повреждён и не может быть проведён."_cp, Shown(master_.TestFile));
  }
}

void LoginLogic::ReadNumbers() {
  ViewField host(view_, LoginField::kHost, LoginControl::kHost);
  master_.Host = CheckIntField(host, 1, 999);
  ViewField user(view_, LoginField::kUser, LoginControl::kUser);
  master_.User = CheckIntField(user, 1, 999);
  master_.ProtFile =
      AddTrailingSeparator(places_.current_dir) + ProtocolName(master_.Host, master_.User) + ".p";
}

// This station's shadow copy of the session's record, when it loads and is
// of these numbers.
bool LoginLogic::LoadShadow(TManual& shadow) const {
  const std::string path = master_.Storage.ShadowOf(master_.ProtFile);
  return !path.empty() && LoadProtocol(shadow, path, settings::kProtocolPassphrase) &&
         shadow.ReadInteger("Info", "Host", 0) == master_.Host &&
         shadow.ReadInteger("Info", "User", 0) == master_.User;
}

// The share's record, or this station's shadow copy of it where that one
// has come further: a station stopped while the share was away resumes with
// every answer it saved meanwhile. A share whose file is empty or does not
// load (it was full, or cut off in the middle) gives way to the shadow copy;
// a file that is missing altogether never brings one back.
SessionStart LoginLogic::LoadRecord() {
  const std::string& path = master_.ProtFile;
  if (CreateNewFile(path)) return SessionStart::kNew;
  const bool empty = IsEmptyFile(path);
  const bool on_share = !empty && master_.LoadProtocol(path, settings::kProtocolPassphrase);
  TManual shadow;
  const bool has_shadow = LoadShadow(shadow);
  if (!on_share && !has_shadow) {
    if (empty) return SessionStart::kNew;
    RaiseCannot("открыть файл"_cp, Shown(path));
  }
  if (on_share && (!has_shadow || !IsSameSession(shadow, master_.Manual) ||
                   ProgressOf(shadow) <= ProgressOf(master_.Manual)))
    return SessionStart::kFromShare;
  master_.LoadProtocol(master_.Storage.ShadowOf(path), settings::kProtocolPassphrase);
  return SessionStart::kFromShadow;
}

bool LoginLogic::ConfirmResume() {
  TManual& store = master_.Manual;
  const std::string head = "Обнаружен одноимённый файл\n"_cp + Shown(master_.ProtFile) + "\n";
  if (store.ReadInteger("Bank", "Subject", 0) != master_.Bank.Subject)
    RaiseError(head + "с другим кодом предмета."_cp);
  if (store.ReadString("Bank", "Comment", "") != master_.Bank.Comment)
    RaiseError(head + "с другим комментарием к банку."_cp);
  if (store.ReadInteger("Info", "Host", 0) != master_.Host)
    RaiseError(head + "с другим пунктом тестирования."_cp);
  if (store.ReadInteger("Info", "User", 0) != master_.User)
    RaiseError(head + "с другим номером участника."_cp);
  if (AskBox(ResumeQuestion(head, store.ReadString("Formular", "Fio", ""))) != kResultYes)
    return false;
  master_.Jump = store.ReadInteger("Info", "Jump", 0);
  return true;
}

void LoginLogic::EnterRecordedStage(bool created) {
  try {
    master_.ChangeStage(0, master_.Manual.ReadInteger("Info", "Step", 11));
  } catch (...) {
    if (created) RemoveIfEmpty(master_.ProtFile);
    throw;
  }
}

// A second station set up with the same numbers may be running this
// session now; only one of them may write its record.
void LoginLogic::GuardSession() {
  SessionStorage& storage = master_.Storage;
  if (storage.Acquire(master_.ProtFile) != GuardState::kRefused) return;
  const std::string host = storage.HolderHost().empty() ? "?" : storage.HolderHost();
  std::string refusal = "Сеанс "_cp + ProtocolName(master_.Host, master_.User) +
                        " уже идёт на другой станции ("_cp + Cp1251FromUtf8(host) + ")."_cp;
  if (const auto seconds = storage.SecondsUntilFree())
    refusal += FormatText(
        "\nТа станция молчит: если она выключена, сеанс можно будет\n"
        "продолжить здесь через %d с."_cp,
        std::max(*seconds, 1));
  RaiseError(refusal);
}

// The session's id names it in its guard, its shadow copy and its record;
// a record from before ids gets one now. The record's log says how the
// session came to run here.
void LoginLogic::NoteSessionStart(SessionStart start) {
  TManual& store = master_.Manual;
  if (SessionIdOf(store).empty()) store.WriteString("Info", "Session", NewSessionId());
  SessionStorage& storage = master_.Storage;
  storage.NameSession(SessionIdOf(store));
  const std::string host = storage.Station().process.Self().host;
  if (storage.State() == GuardState::kHeld && !storage.HolderHost().empty())
    AddEvent(store, host, GuardTakenOverEvent(storage.HolderHost()));
  AddEvent(store, host,
           start == SessionStart::kNew          ? SessionStartedEvent()
           : start == SessionStart::kFromShadow ? ResumedFromShadowEvent()
                                                : ResumedFromShareEvent());
}

// Told once the session is under way: a login that fails anyway has its own
// message, and the organiser needs this one only for sessions that run.
void LoginLogic::NoteUnguardedSession() {
  SessionStorage& storage = master_.Storage;
  if (storage.State() == GuardState::kUnguarded && storage.Station().unguarded_notice.First())
    InfoBox("Папка протоколов не даёт защитить сеанс от второй станции\nс теми же номерами:\n"_cp +
            Shown(places_.current_dir) + "\nСеансы на этой станции идут без такой защиты."_cp);
}

void LoginLogic::AcceptClick() {
  OpenBank();
  ReadNumbers();
  const ExtraTimeTable extra_time = ReadExtraTimeList(places_.current_dir);
  GuardSession();
  // Only a session that goes on keeps its guard: a refused login, a "Нет"
  // to the resume question and a failed start all let it go.
  SessionStorage& storage = master_.Storage;
  try {
    const SessionStart start = LoadRecord();
    if (start == SessionStart::kNew) {
      WriteNewRecord(master_);
      RecordExtraTime(master_, extra_time);
    } else if (!ConfirmResume()) {
      storage.Release();
      return;
    }
    NoteSessionStart(start);
    view_.EmptyClipboard();
    EnterRecordedStage(start == SessionStart::kNew);
    storage.Start(master_.ProtFile);
  } catch (...) {
    storage.Release();
    throw;
  }
  NoteUnguardedSession();
  AnnounceExtraTime(master_.Manual);
  view_.Close(true);
}

void LoginLogic::CancelClick() {
  view_.Close(false);
}

}  // namespace kvizor
