/*
 * Builds the CP1251 texts of session events and keeps them in the record as a numbered list, whose
 * next free key AddEvent finds by reading it through EventsOf.
 */
#include "storage/session_events.h"

#include "platform/clock.h"
#include "platform/cp1251.h"
#include "storage/manual.h"

namespace kvizor {
namespace {

constexpr char kSection[] = "Events";

// A host name is ASCII in practice; an unknown one reads "?".
std::string Named(const std::string& host) {
  return host.empty() ? "?" : Cp1251FromUtf8(host);
}

}  // namespace

std::string SessionStartedEvent() {
  return "Сеанс начат"_cp;
}
std::string ResumedFromShareEvent() {
  return "Сеанс продолжен по записи в папке протоколов"_cp;
}
std::string ResumedFromShadowEvent() {
  return "Сеанс продолжен по копии на этой станции"_cp;
}
std::string ShareUnreachableEvent() {
  return "Папка протоколов недоступна, записи ждут на этой станции"_cp;
}
std::string ShareBackEvent() {
  return "Папка протоколов снова доступна"_cp;
}
std::string GuardTakenOverEvent(const std::string& from_host) {
  return "Сеанс перенят у станции "_cp + Named(from_host);
}
std::string ContinuedElsewhereEvent(const std::string& host) {
  return "Сеанс продолжен на другой станции ("_cp + Named(host) + ")"_cp;
}

void AddEvent(TManual& record, const std::string& host, const std::string& event) {
  // With two events stored the new one gets key 3; with none, key 1.
  const int next = static_cast<int>(EventsOf(record).size()) + 1;
  // The separators keep every value non-empty, so no added event can end the list early for
  // EventsOf.
  record.WriteString(kSection, std::to_string(next),
                     NowStamp('.') + " " + Named(host) + ": " + event);
}

std::vector<std::string> EventsOf(const TManual& record) {
  std::vector<std::string> events;
  for (int key = 1;; ++key) {
    std::string value = record.ReadString(kSection, std::to_string(key), "");
    // The first missing or empty key ends the list, so keys must stay unbroken: with 1, 2 and 4
    // present, 4 is not returned.
    if (value.empty()) return events;
    events.push_back(std::move(value));
  }
}

}  // namespace kvizor
