#pragma once
// What every session dialog shares: the session footer and the way out.
#include <string>

namespace kvizor {

class TMaster;

// "Сеанс 001-017" for station 1 and participant 17.
std::string SessionFooterText(int host, int user);

// Asks "Прервать сеанс тестирования?"; on Да ends the session (stage 0, no
// record written) and returns true.
bool ConfirmSessionAbort(TMaster& master);

}  // namespace kvizor
