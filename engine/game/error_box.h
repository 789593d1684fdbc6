// The drawing of the error box, with the drawing calls as a table so tests can watch them.
// ShowErrorBox (engine/base/error_box.h) draws through the library's functions.
#pragma once

#include <cstdint>
#include <string>

#include "media/media.h"

struct ErrorBoxCanvas {
    int (*setDefaultFontSize)(int size);
    int (*textWidth)(const char* text, int length, int vertical);
    int (*setBlendMode)(int mode, int parameter);
    ColorValue (*nearestColour)(int red, int green, int blue);
    int (*renderBox)(int x1, int y1, int x2, int y2, ColorValue colour, int fill);
    int (*renderText)(int x, int y, const char* text, ColorValue colour, ColorValue edge);
    int (*present)();
    int (*waitForAnyInput)();
};

// The library's functions.
const ErrorBoxCanvas& LibraryErrorBoxCanvas();
// Installs the canvas ShowErrorBox draws on (null: the library's). Returns the previous one.
const ErrorBoxCanvas* InstallErrorBoxCanvas(const ErrorBoxCanvas* canvas);

// Draws the box for tile size `tileSize`, presents it, waits for input, and sets the default font
// size back to `restoreFontSize`.
void DrawErrorBox(const ErrorBoxCanvas& canvas, const std::string& line1, const std::string& line2, int tileSize,
                  int restoreFontSize);

// Unattended runs (the headless program ending after a number of passes): the box is drawn and
// presented but nobody is there to answer it, so it does not wait.
void SetErrorBoxUnattended(bool unattended);

// The engine's tile size (16 in this game).
inline constexpr int kEngineTileSize = 16;
