#pragma once
// What the station's share worker found out, heard on the window's thread:
// logged in the session's record and told to the examinee in the station's
// own words.
#include <string>

namespace kvizor {

class TMaster;

// Hears every notice since the last call. An outage is told once, calmly:
// the answers are safe on this station and the test goes on. When the
// session went on at another station, the examinee is told, the record's
// last state stays in this station's shadow copy, and the session ends
// here: Stage becomes 0 and MovedAway true. Returns MovedAway.
bool HearShare(TMaster& master);

// The calm outage box's text.
std::string OutageText();

}  // namespace kvizor
