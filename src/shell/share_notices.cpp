/*
 * Turns the share worker's notices into events in the session's record and boxes for the examinee.
 * HearShare drains the queue in one call; a move to another station goes through EndHere, which
 * closes the session here.
 */
#include "shell/share_notices.h"

#include "kvizor/installation_settings.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "shell/master.h"
#include "storage/session_events.h"

namespace kvizor {
namespace {

std::string MovedAwayText(const TMaster& master, const std::string& host) {
  std::string text = SessionCaption(master.Host, master.User) + " продолжен на другой станции"_cp;
  // The host is appended in brackets only when known, converted from UTF-8 to match the rest of
  // the text.
  if (!host.empty()) text += " ("_cp + Cp1251FromUtf8(host) + ")"_cp;
  return text +
         ".\nНа этой станции он закончен, его ответы сохранены на ней.\n"
         "Сообщите организатору."_cp;
}

// The event is added before SaveProtocol so that the saved record contains it.
void EndHere(TMaster& master) {
  const std::string host = master.Storage.LostTo();
  AddEvent(master.Manual, master.Storage.Station().process.Self().host,
           ContinuedElsewhereEvent(host));
  master.SaveProtocol(master.ProtFile, settings::kProtocolPassphrase);
  master.Stage = 0;
  master.MovedAway = true;
  InfoBox(MovedAwayText(master, host));
}

}  // namespace

std::string OutageText() {
  return "Папка протоколов сейчас недоступна.\nОтветы сохраняются на этой станции,"
         " тестирование продолжается."_cp;
}

bool HearShare(TMaster& master) {
  const std::string host = master.Storage.Station().process.Self().host;
  for (ShareNotice notice; (notice = master.Storage.Poll()) != ShareNotice::kNone;) {
    if (notice == ShareNotice::kMovedAway) {
      EndHere(master);
      // Nothing after a move is polled, as the session is over here.
      break;
    }
    const bool outage = notice == ShareNotice::kOutage;
    AddEvent(master.Manual, host, outage ? ShareUnreachableEvent() : ShareBackEvent());
    // A share that is back is only logged; no box interrupts the test.
    if (outage) InfoBox(OutageText());
  }
  return master.MovedAway;
}

}  // namespace kvizor
