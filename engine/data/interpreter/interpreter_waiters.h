// How an interpreter that can no longer wait tells the game's message and choice windows to
// forget it: the game installs the release when its state exists, so a window that closes later
// never writes into an interpreter that was reset, emptied or destroyed.
#pragma once

class EventInterpreter;

using WaiterRelease = void (*)(const EventInterpreter* interpreter);

// Installs the release (null: none).
void SetWaiterRelease(WaiterRelease release);
// `interpreter` waits on no window from now on.
void ReleaseWaiter(const EventInterpreter* interpreter);
