// The graphics core's share of the library start and end: the restore handler, the start and
// end of drawing on the display, and the screens' first clearing. The display is reached only
// through the installed display driver. Graphics, draw state and the screens' own surfaces are
// not built yet: the back screen is a plain buffer of the screen mode's size.
#pragma once

// Selects the default handler that restores graphics after the device was lost.
void SelectDefaultGraphicsRestoreHandler();
// Starts drawing on the main window in the screen mode (640 x 480 at the display's colour
// depth); a negative result makes the library start fail.
int StartGraphicsSystem();
// Ends the graphics system; tolerates one never started.
void EndGraphicsSystem();
// The last start step: clears the back and front screens to black (showing the cleared
// screen once) and leaves the front screen as the draw target.
void PrimeDrawingAndClearScreens();
