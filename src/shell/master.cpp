/*
 * Records an examinee's progress through the stages of a session and keeps application-wide hooks
 * installed meanwhile. Hooks are registered first; creating a TMaster installs them and destroying
 * it removes them in reverse. ChangeStage writes each move into Manual as numbered sections with
 * entry counts and time stamps, then saves the store through Storage before the new stage becomes
 * current.
 */
#include "shell/master.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "kvizor/installation_settings.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/format_text.h"
#include "storage/masker.h"

namespace kvizor {

TMaster* Master = nullptr;

namespace {

// Built on the first call, so a hook can register even during another source file's static
// initialisation.
std::vector<SessionHook*>& Hooks() {
  static std::vector<SessionHook*> hooks;
  return hooks;
}

// Counts one more entry into the stage record `section`, stamping the first.
void EnterStage(TManual& manual, const std::string& section) {
  // CountEntry returns the count before this entry, so Launch is stamped on the first entry and a
  // later return to the stage keeps it.
  if (CountEntry(manual, section) == 0) manual.WriteString(section, "Launch", NowStamp('.'));
}

bool IsStage(std::int32_t stage) {
  return stage == 11 || stage == 21 || stage == 22 || stage == 31;
}

void LeaveStage(TManual& manual, const std::string& section) {
  manual.WriteString(section, "Finish", NowStamp('.'));
}

}  // namespace

void RegisterSessionHook(SessionHook* hook) {
  auto& hooks = Hooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void UnregisterSessionHook(SessionHook* hook) {
  std::erase(Hooks(), hook);
}

TMaster::HookScope::HookScope() {
  auto& hooks = Hooks();
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    try {
      // If hook 2 throws, hooks 1 and 0 are removed here, because a constructor that throws never
      // has its own destructor run.
      hooks[i]->Install();
    } catch (...) {
      while (i > 0) hooks[--i]->Remove();
      throw;
    }
  }
}

TMaster::HookScope::~HookScope() {
  auto& hooks = Hooks();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)->Remove();
}

TMaster::TMaster() : TMaster(TheStationShare()) {}
TMaster::TMaster(StationShare& share) : Storage(share) {}
TMaster::~TMaster() = default;

void TMaster::ChangeStage(std::int32_t from, std::int32_t to) {
  // A tampered record may name any stage; refuse it before anything is written.
  if (to > 0 && !IsStage(to)) RaiseError("Недопустимый этап."_cp);
  // Section 0 spans the session: a move from 0 to 11 opens Step00 and Step11, 11 to 21 closes
  // Step11 and opens Step21, and 31 to 0 closes Step31 and Step00.
  if (from == 0) EnterStage(Manual, StepSection(0));
  if (from > 0) LeaveStage(Manual, StepSection(from));
  if (to > 0) EnterStage(Manual, StepSection(to));
  if (to == 0) LeaveStage(Manual, StepSection(0));
  // A move to 0 or below ends here: nothing is saved and Stage keeps its value.
  if (to <= 0) return;
  Manual.WriteInteger("Info", "Step", to);
  const SaveOutcome saved = SaveProtocol(ProtFile, settings::kProtocolPassphrase);
  if (saved == SaveOutcome::kLost) RaiseCannot("сохранить файл"_cp, Cp1251FromUtf8(ProtFile));
  // Assigned last, so Stage still names the old stage when the save is lost and the call raises.
  Stage = to;
}

SaveOutcome TMaster::SaveProtocol(const std::string& path, const std::string& passphrase) {
  return Storage.Save(Manual, path, passphrase);
}

std::string SaveFailureText(const std::string& path) {
  return "Не могу сохранить файл\n"_cp + Cp1251FromUtf8(path);
}

bool TMaster::LoadProtocol(const std::string& path, const std::string& passphrase) {
  // Qualified because the member of the same name hides the namespace function.
  return kvizor::LoadProtocol(Manual, path, passphrase);
}

std::int32_t CountEntry(TManual& manual, const std::string& section) {
  const std::int32_t access = manual.ReadInteger(section, "Access", 0);
  // A count at the top of its range stays there.
  if (access < std::numeric_limits<std::int32_t>::max())
    manual.WriteInteger(section, "Access", access + 1);
  return access;
}

std::string StepSection(int n) {
  return FormatText("Step%.2d", n);
}

std::string ClipSection(int n) {
  return FormatText("Clip_%.3d", n);
}

std::string ProtocolName(int host, int user) {
  return ThreeDigits(host) + "-" + ThreeDigits(user);
}

std::string SessionCaption(int host, int user) {
  return "Сеанс "_cp + ProtocolName(host, user);
}

}  // namespace kvizor
