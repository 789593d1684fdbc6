// The drawing of the error box (engine/base/error_box.h): the box drawn over the current screen
// through a table of the library's drawing calls, so tests can watch them. The session start
// installs DrawLiveErrorBox as the box's drawer.
#pragma once

#include <string>

#include "engine/base/draw_calls.h"

// The calls the box makes.
using ErrorBoxCanvas = DrawCalls;

// The library's functions.
inline const ErrorBoxCanvas& LibraryErrorBoxCanvas() { return LibraryDrawCalls(); }
// Tests: installs the canvas the live box draws on (null: the library's). Returns the previous
// one.
const ErrorBoxCanvas* InstallErrorBoxCanvas(const ErrorBoxCanvas* canvas);

// Draws the box for tile size `tileSize`, presents it, waits for input unless the run is
// unattended, and sets the default font size back to `restoreFontSize`.
void DrawErrorBox(const ErrorBoxCanvas& canvas, const std::string& line1, const std::string& line2, int tileSize,
                  int restoreFontSize);
// The box of the live game: the engine's tile size, the main interpreter's font size.
void DrawLiveErrorBox(const std::string& line1, const std::string& line2);

// Unattended runs (the headless program ending after a number of passes): the box is drawn and
// presented but nobody is there to answer it, so it does not wait. A value of the session.
void SetErrorBoxUnattended(bool unattended);

// The engine's tile size (16 in this game).
inline constexpr int kEngineTileSize = 16;
