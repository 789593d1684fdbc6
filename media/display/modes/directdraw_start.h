// The start and end of the DirectDraw side of the display: the DirectDraw object made from the
// machine's capability profile, the clipper of the main window, the first screen mode, the
// overlay choice, the blend tables and the 8-bit screen palette. The graphics start calls
// InitDirectDraw; the library end calls TermDirectDraw.
#pragma once

#include "platform/ddraw/ddraw_object.h"

// What the machine offers the stand-in: desktop size from the window's desktop (640 x 480
// while unknown), 32-bit X8R8G8B8 at 60 Hz, video memory, no overlays. Tests change it before
// the display starts (a 5:5:5 screen, system memory, failing creation or Z buffer).
platform::ddraw::CapabilityProfile& DisplayMachineProfile();
// Back to the default profile (tests).
void ResetDisplayMachineProfile();

// 0; -1 when a DirectDraw object exists already or the first screen mode was not set (the
// display is ended again). A DirectDraw object that cannot be made ends the process.
int InitDirectDraw();
// Ends the display and gives the desktop its mode back; safe when it never started. 0.
int TermDirectDraw();
// 1 while InitDirectDraw runs: the first screen mode is part of the library start.
int IsDirectDrawStarting();

// 0 with the object stored, -1 on failure (logged).
int CreateDirectDrawObject(platform::ddraw::DirectDraw** object);
// Releases an object made by CreateDirectDrawObject with every surface it made.
void DestroyDirectDrawObject(platform::ddraw::DirectDraw* object);
int CreateDirectDrawClipper(platform::ddraw::DirectDraw* object, platform::ddraw::Clipper** clipper, void* window);
void ReleaseDirectDrawClipper();
// Makes the clipper again for the main window; a failure ends the process.
void RecreateDirectDrawClipper();
// Palette, clipper and object released (device loss). 0.
int ReleaseDirectDraw();
// Only with an object, no palette and an 8-bit screen: the built-in palette on the screen. 0.
int CreateScreenPalette();
void ReleaseScreenPalette();
