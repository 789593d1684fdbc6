// The graphics system's share of the library start and end. Until the graphics core and
// display back ends are built these are stand-ins that succeed without drawing anything.
#pragma once

// Selects the default handler that restores graphics after the device was lost.
void SelectDefaultGraphicsRestoreHandler();
// Starts drawing on the main window (screen mode, devices, graphics manager, fonts); a
// negative result makes the library start fail.
int StartGraphicsSystem();
// Ends the graphics system; tolerates one never started.
void EndGraphicsSystem();
// The last start step: primes the drawing paths with throw-away graphics, clears the back and
// front screens to black and leaves the front screen as the draw target.
void PrimeDrawingAndClearScreens();
