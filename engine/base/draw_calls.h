// The library's drawing calls the engine's drawers make, as one table of function pointers: the
// game draws through the library's table, and a test installs one that records each call before
// it compares pixels. The error box, the coded text and its fonts, and the screen effects draw
// through it; so do the map and its sprites, and pictures add the calls they make.
#pragma once

#include "media/media.h"

struct DrawCalls {
    // The default font, boxes, the present and the wait (the error box's calls).
    int (*setDefaultFontSize)(int size);
    int (*textWidth)(const char* text, int length, int vertical);
    int (*setBlendMode)(int mode, int parameter);
    ColorValue (*nearestColour)(int red, int green, int blue);
    int (*renderBox)(int x1, int y1, int x2, int y2, ColorValue colour, int fill);
    int (*renderText)(int x, int y, const char* text, ColorValue colour, ColorValue edge);
    int (*present)();
    int (*waitForAnyInput)();

    // The bright colour and graphics.
    int (*setBrightColour)(int red, int green, int blue);
    int (*renderGraphic)(int x, int y, GraphicHandle graphic, int transparent);
    int (*renderGraphicStretched)(int x1, int y1, int x2, int y2, GraphicHandle graphic, int transparent);
    int (*renderGraphicRotated)(int centreX, int centreY, double scale, double angle, GraphicHandle graphic,
                                int transparent, int turn);
    int (*renderGraphicWithBlendGraphic)(int x, int y, GraphicHandle graphic, int transparent,
                                         GraphicHandle blendGraphic, int border, int range);

    // Fonts, made with the library's defaults for the character set, edge size, italic, slot and
    // check (-1, -1, 0, -1, -1).
    int (*initFontSystem)();
    FontHandle (*createFont)(const char* face, int size, int thickness, int fontType);
    int (*deleteFont)(FontHandle font);
    int (*setFontLostFlag)(FontHandle font, int* lostFlag);
    int (*fontSize)(FontHandle font);
    int (*setDefaultFontType)(int fontType);
    int (*setDefaultFontThickness)(int thickness);

    // Text in a font, never vertical: zero-terminated Shift-JIS, widths of `length` bytes.
    int (*renderFontText)(int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge);
    int (*renderScaledFontText)(int x, int y, double rateX, double rateY, const char* text, ColorValue colour,
                                FontHandle font, ColorValue edge);
    int (*fontTextWidth)(const char* text, int length, FontHandle font);

    // The map and its sprites: parts of graphics, turns about a point, lines and circles.
    int (*renderGraphicPart)(int x, int y, int sourceX, int sourceY, int width, int height, GraphicHandle graphic,
                             int transparent, int turn);
    int (*renderGraphicRotatedAt)(int x, int y, int centreX, int centreY, double scale, double angle,
                                  GraphicHandle graphic, int transparent, int turn);
    int (*renderLine)(int x1, int y1, int x2, int y2, ColorValue colour, int thickness);
    int (*renderCircle)(int centreX, int centreY, int radius, ColorValue colour, int fill);

    // The message and choice windows: the pointer put on the chosen line, a graphic's size.
    int (*moveMouseCursor)(int x, int y);
    int (*queryGraphicSize)(GraphicHandle graphic, int* width, int* height);
};

// The library's own functions.
const DrawCalls& LibraryDrawCalls();
