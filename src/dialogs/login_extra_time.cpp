/*
 * Carries a participant's extra time from kvizor.ini into a new session record and from there to a
 * message box; the box reads the record and not the list, so a resumed session shows its time too.
 */
#include "dialogs/login_extra_time.h"

#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/master.h"
#include "storage/ini_file.h"

namespace kvizor {

ExtraTimeTable ReadExtraTimeList(const std::string& dir) {
  IniText text;
  if (!ReadIniFile(AddTrailingSeparator(dir) + "kvizor.ini", text)) return {};
  ExtraTimeTable list(text);
  if (!list.Faults().empty())
    RaiseError(list.FaultReport() + "\n"_cp + "Исправьте файл и повторите вход."_cp);
  return list;
}

void RecordExtraTime(TMaster& master, const ExtraTimeTable& list) {
  // Host, User and the bank must already be set in the master; a result of zero or less writes
  // nothing.
  const auto extra = list.For(master.Host, master.User);
  if (!extra) return;
  const std::int32_t extra_ms = ExtraMs(*extra, master.Bank.MaxiTime);
  if (extra_ms > 0) RecordExtraMs(master.Manual, extra_ms);
}

void AnnounceExtraTime(const TManual& store) {
  const std::int32_t extra_ms = RecordedExtraMs(store);
  if (extra_ms <= 0) return;
  // The figure on a line of its own: the box never parts a number from its unit.
  InfoBox("Участнику назначено дополнительное время:\n"_cp + DurationWords(extra_ms));
}

}  // namespace kvizor
