#pragma once
// The station's session hooks: the error handler that shows errors in the
// error box and the keyboard-layout hook. Registered once at start; Master
// installs them for each session and removes them after it.
namespace kvizor {

void RegisterStationHooks();
void UnregisterStationHooks();

}  // namespace kvizor
