// The library's drawing calls the engine's drawers make, as one table of function pointers: the
// game draws through the library's table, and a test installs one that records each call before
// it compares pixels. The error box draws through it; windows, pictures, sprites and the screen
// effects add the calls they make.
#pragma once

#include "media/media.h"

struct DrawCalls {
    int (*setDefaultFontSize)(int size);
    int (*textWidth)(const char* text, int length, int vertical);
    int (*setBlendMode)(int mode, int parameter);
    ColorValue (*nearestColour)(int red, int green, int blue);
    int (*renderBox)(int x1, int y1, int x2, int y2, ColorValue colour, int fill);
    int (*renderText)(int x, int y, const char* text, ColorValue colour, ColorValue edge);
    int (*present)();
    int (*waitForAnyInput)();
};

// The library's own functions.
const DrawCalls& LibraryDrawCalls();
