// The main window's message pump as the library's own code calls it.
#pragma once

#include <cstdint>

// One pass of the message pump of the installed window driver, without taking the API lock
// (for library code that holds it): 0 while the main window lives, -1 once it is destroyed.
int ProcessMessageImpl();

// The passes of the caller's own loop: each call of the public ProcessMessage starts one, the
// library's inner pumps do not. The key state reads alike through a pass (short_presses.h).
std::uint32_t LoopPassCount();

// The main window's own pump (the real window driver's pass): on the window thread it takes
// the machine's events, dispatches at most five messages and, while the window is inactive,
// keeps pumping until it is active again or closed; on any thread it then runs the upkeep
// (sound, music, pads, network, downloads, key input).
int PumpMainWindow();
