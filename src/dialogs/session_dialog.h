#pragma once
// What every session dialog shares: the way out of the session.

namespace kvizor {

class TMaster;

// Asks "Прервать сеанс тестирования?"; on Да ends the session (stage 0, no
// record written) and returns true.
bool ConfirmSessionAbort(TMaster& master);

}  // namespace kvizor
