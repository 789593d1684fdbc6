// The display settings the game changes: resolution, DirectDraw or software drawing, the GDI
// display mode, and the screen-mode change they go through. Before the library starts they
// only store values.
#pragma once

#include "media/display/modes/screen_mode_change.h"

// Each argument -1 keeps the current value. Every graphic is deleted first, also when the
// request is refused. 0: the mode is in force; -1: refused or unchanged; -2: the display fell
// back to 640 x 480 x 16.
int SetScreenResolutionImpl(int width, int height, int depth, int refreshRate);
// 0 switches to software drawing for the rest of the run; 1 keeps DirectDraw unless it is
// already off. Returns 0.
int SetUseDirectDrawImpl(int use);
// Returns 0.
int SetGDIDisplayMode(int flag);
