#pragma once
// The session login: the bank list, the proposed numbers, the integrity
// report and the checks of "Далее" that start or resume a session. Written
// against a small view so that it runs without widgets.
#include <optional>
#include <string>
#include <vector>

namespace kvizor {

class TMaster;
class TManual;

enum class LoginControl { kTest, kPass, kHost, kUser, kReport, kAccept, kCancel };
enum class LoginField { kPass, kHost, kUser };

// What the login needs of its window. Texts are CP1251.
class LoginView {
 public:
  virtual ~LoginView() = default;
  virtual void AddTest(const std::string& name) = 0;  // appended at the end
  virtual int SelectedTest() const = 0;               // -1 for none
  virtual void SelectTest(int index) = 0;
  virtual std::string Text(LoginField field) const = 0;
  virtual void SetText(LoginField field, const std::string& text) = 0;
  virtual void Focus(LoginControl control) = 0;
  virtual void SelectAll(LoginField field) = 0;
  virtual void SetWaitCursor(bool wait) = 0;
  virtual void EmptyClipboard() = 0;
  virtual void Close(bool accepted) = 0;
};

// Where the login looks for files: the program file, its directory (with
// its trailing "/"), the current directory and the station's own settings.
struct LoginPlaces {
  std::string program_path;
  std::string program_dir;
  std::string current_dir;
  std::string station_conf;
};
LoginPlaces StationPlaces();

// The proposed station and participant from protocol file names without
// their extension ("003-007"). A station given its own number proposes that
// number and the participant after the last one among its own files; else
// the largest station found and its next participant.
struct NumberProposal {
  int host = 1, user = 1;
};
NumberProposal ProposeNumbers(const std::vector<std::string>& names,
                              std::optional<int> station = std::nullopt);

// A bank the task order cannot serve: too many tasks or a task without
// variants.
bool IsServableBank(const class TBank& bank);

// Where a session that a login lets in comes from.
enum class SessionStart { kNew, kFromShare, kFromShadow };

class LoginLogic {
 public:
  LoginLogic(TMaster& master, LoginView& view, LoginPlaces places)
      : master_(master), view_(view), places_(std::move(places)) {}

  void Create();
  // The key filter of the three fields: true when the character may enter.
  bool NumberKeyPress(unsigned char c);
  void ReportClick();
  void AcceptClick();
  void CancelClick();

 private:
  const std::string& SelectedTestName();
  std::string BankPath(const std::string& name) const;
  void OpenBank();
  void ReadNumbers();
  void GuardSession();
  bool LoadShadow(TManual& shadow) const;
  SessionStart LoadRecord();
  bool ConfirmResume();
  void NoteSessionStart(SessionStart start);
  void NoteUnguardedSession();
  void EnterRecordedStage(bool created);

  TMaster& master_;
  LoginView& view_;
  LoginPlaces places_;
  std::vector<std::string> banks_;  // file system names, in list order
};

}  // namespace kvizor
