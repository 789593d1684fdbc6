// The main window's start and end as the library start and end call them. Until the window is
// built these are stand-ins: no window, no message-pump thread, every call succeeds.
#pragma once

// Creates the main window and starts the message-pump thread. 0, or -1 on failure.
int CreateMainWindow();
// Ends the window and waits for the message-pump thread (JoinThreadOutsideApiLock, since the
// pump thread may be queued on the API lock this runs under); tolerates a window never made.
void TermMainWindow();
// True once the window procedure has marked the window destroyed (or there never was one).
bool IsMainWindowDestroyed();
// 1 in window mode, 0 in full-screen mode.
int IsWindowedMode();
// Colour bits per pixel times planes of the desktop.
int GetDesktopColourBits();
// Brings the main window to the foreground, topmost (full-screen start).
void ForceWindowForeground();
