// The one road of every change of resolution, colour depth, refresh rate, window or full
// screen, and DirectDraw or software drawing: everything that depends on the screen is torn
// down, the display is put into the new mode, and the surfaces, Direct3D and the graphics
// manager are made again; then the copy timing and the frame time are measured.
#pragma once

// -1 arguments keep the current value; `force` 1 redoes an unchanged mode. 0; -1 when the
// request was refused and the previous mode is in force, or a step failed; -2 when the display
// fell back to 640 x 480 x 16. While the library is not up the mode is only recorded (0).
int ChangeScreenMode(int width, int height, int depth, int force, int refreshRate);

// Puts the display into a mode: the desktop's in a window (refusing a window larger than the
// desktop, which ends the process), the requested one in full screen. 0 or -1; `outDepth`
// (may be null) receives the depth now in force.
int ChangeDisplayMode(int desktopWidth, int desktopHeight, int width, int height, int depth, int* outDepth);
// Reads the screen's format into the display state and logs it. 0.
int LogScreenColourFormat();
// The current mode put into effect again (device loss). 0.
int ReapplyDisplayMode();
// In full screen after a mode change: the desktop's mode back. 0.
int LeaveFullScreenDisplayMode();
