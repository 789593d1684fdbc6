// The screen's own surfaces brought back after the display reported them lost.
#pragma once

// Restores each lost surface of the primary, the temporary primary, the back surface, the two
// work surfaces and the Z buffer (their pixels come back cleared). 0; -1 without a DirectDraw
// object; nothing while drawing is suppressed.
int RestoreLostScreenSurfaces();
