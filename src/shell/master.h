#pragma once
// The running session: the bank, the session store and the numbers of one
// examinee's session. One instance, `Master`, exists while a session runs.
#include <cstdint>
#include <string>

#include "storage/bank.h"
#include "storage/manual.h"
#include "storage/session_storage.h"
#include "storage/station_share.h"

namespace kvizor {

// An application-wide hook that lives as long as a session: the error handler
// and the keyboard-layout hook. The station registers the real ones; Master
// installs every registered hook when it is created and removes them when it
// is destroyed.
class SessionHook {
 public:
  virtual ~SessionHook() = default;
  virtual void Install() = 0;
  virtual void Remove() noexcept = 0;
};
void RegisterSessionHook(SessionHook* hook);
void UnregisterSessionHook(SessionHook* hook);

class TMaster {
  // Declared first so that it is destroyed last: the store and the bank are
  // freed before the hooks come off.
  class HookScope {
   public:
    HookScope();
    ~HookScope();
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
  } hooks_;

 public:
  // The session's records go through the station's share and shadows:
  // its own, or one a test makes.
  TMaster();
  explicit TMaster(StationShare& share);
  ~TMaster();
  TMaster(const TMaster&) = delete;
  TMaster& operator=(const TMaster&) = delete;

  TBank Bank;
  TManual Manual;
  // File paths are the file system's own (UTF-8) names; messages show them
  // converted to CP1251.
  std::string TestFile;
  std::int32_t Host = 0;
  std::int32_t User = 0;
  std::string ProtFile;
  std::int32_t Stage = 0;
  std::int32_t Jump = 0;
  // The protocol file's guard and the station's shadow copies of it.
  SessionStorage Storage;
  // The session went on at another station: it ends here without a result.
  bool MovedAway = false;

  // Records the move from stage `from` to `to`; for `to` > 0 saves the
  // protocol file and makes `to` current. A save on the station's disk
  // moves on while the share catches up. Raises "Не могу сохранить файл"
  // when neither took it.
  void ChangeStage(std::int32_t from, std::int32_t to);
  // Write and read the session store as the protocol file.
  SaveOutcome SaveProtocol(const std::string& path, const std::string& passphrase);
  bool LoadProtocol(const std::string& path, const std::string& passphrase);
};

// The session in progress, or nullptr between sessions.
extern TMaster* Master;

// Adds one to `Access` in `section` and returns the count before.
std::int32_t CountEntry(TManual& manual, const std::string& section);

// "Не могу сохранить файл" and the path on the next line.
std::string SaveFailureText(const std::string& path);

std::string StepSection(int n);  // "Step%.2d"
std::string ClipSection(int n);  // "Clip_%.3d"
// "001-017" for station 1 and participant 17: the session's name, and its
// protocol file's name before ".p".
std::string ProtocolName(int host, int user);
// "Сеанс 001-017": the session windows' caption.
std::string SessionCaption(int host, int user);

}  // namespace kvizor
