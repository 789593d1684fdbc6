// The two waiting public functions, WaitMilliseconds and WaitForAnyInput. They take no lock of
// their own: they loop over public functions that lock by themselves, so the message-pump
// thread gets its turns while they wait. The loops are here with their pump and input check
// given as functions, so that tests can drive them.
#pragma once

#include <functional>

// Waits `milliseconds` on the millisecond clock, pumping once per 1 ms sleep; 0 at once when
// the window is already closed. The time is measured as the wrapping difference of the 32-bit
// clock, so the wait also ends when the clock crosses 2^31 or 2^32. Always 0.
int WaitMillisecondsWith(int milliseconds, const std::function<int()>& processMessage);

// Waits until no input is held, then until some input comes, pumping once per 1 ms sleep.
// The input code, or 0 when the window closed first.
int WaitForAnyInputWith(const std::function<int()>& processMessage,
                        const std::function<int(int)>& checkAnyInput);

// True while this thread runs WaitMilliseconds or WaitForAnyInput: the pump passes they make
// are not frames of the game's own loop (the scripted input counts frames by the others).
bool InsideLibraryWait();
