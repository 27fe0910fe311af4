#pragma once
// The participant's extra time at login: looked up in the organiser's
// kvizor.ini beside the protocol files, recorded in a new session record and
// shown to the proctor, who sees so that it was applied.
#include <string>

#include "storage/extra_time.h"

namespace kvizor {

class TMaster;

// The [ExtraTime] list of kvizor.ini in `dir`; none without the file. A
// malformed line is raised with its line number: a session started then
// would keep the wrong time for good.
ExtraTimeTable ReadExtraTimeList(const std::string& dir);

// Writes into a new session record the extra time the list gives its
// participant on its bank.
void RecordExtraTime(TMaster& master, const ExtraTimeTable& list);

// The box that names the extra time the session record holds, when it holds
// some.
void AnnounceExtraTime(const TManual& store);

}  // namespace kvizor
