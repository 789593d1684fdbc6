// Ctrl+C and the system's polite stop (SIGINT, SIGTERM) as a request the game loop reads once a
// pass, so the program ends through its own shut-down instead of dying mid-frame.
#pragma once

namespace platform {

// Installs the handlers once; later calls do nothing.
void WatchStopSignals();
// True once either signal arrived after WatchStopSignals.
bool StopSignalReceived();

}  // namespace platform
