#pragma once
// What happened to a session on its way between stations and the share, in
// its own record: section [Events], keys 1, 2, … in order, each value the
// station's local time, its host and the event ("2026.12.18 09:14:03
// class-pc-07: Сеанс начат"). Readers that do not know the section skip it.
#include <string>
#include <vector>

namespace kvizor {

class TManual;

// The events' texts (CP1251).
std::string SessionStartedEvent();
std::string ResumedFromShareEvent();
std::string ResumedFromShadowEvent();
std::string ShareUnreachableEvent();
std::string ShareBackEvent();
std::string GuardTakenOverEvent(const std::string& from_host);
std::string ContinuedElsewhereEvent(const std::string& host);

// Appends `event` stamped with the clock's local time and `host` (UTF-8).
void AddEvent(TManual& record, const std::string& host, const std::string& event);
// The values of [Events] in order.
std::vector<std::string> EventsOf(const TManual& record);

}  // namespace kvizor
