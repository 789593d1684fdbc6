// The library calls of the engine's drawers (text, screen effects, pictures) as one table, so a
// test can put a recorder in the library's place and read the calls before it compares pixels.
// Every entry gets the table's context first; the library's table has none.
#pragma once

#include "media/media.h"

struct DrawCalls {
    void* context = nullptr;

    // Draw state.
    int (*setBlendMode)(void* context, int mode, int parameter);
    int (*setBrightColour)(void* context, int red, int green, int blue);
    ColorValue (*nearestColour)(void* context, int red, int green, int blue);

    // Boxes and graphics.
    int (*renderBox)(void* context, int x1, int y1, int x2, int y2, ColorValue colour, int fill);
    int (*renderGraphic)(void* context, int x, int y, GraphicHandle graphic, int transparent);
    int (*renderGraphicStretched)(void* context, int x1, int y1, int x2, int y2, GraphicHandle graphic,
                                  int transparent);
    int (*renderGraphicRotated)(void* context, int centreX, int centreY, double scale, double angle,
                                GraphicHandle graphic, int transparent, int turn);
    int (*renderGraphicWithBlendGraphic)(void* context, int x, int y, GraphicHandle graphic, int transparent,
                                         GraphicHandle blendGraphic, int border, int range);

    // Fonts.
    int (*initFontSystem)(void* context);
    FontHandle (*createFont)(void* context, const char* face, int size, int thickness, int fontType);
    int (*deleteFont)(void* context, FontHandle font);
    int (*setFontLostFlag)(void* context, FontHandle font, int* lostFlag);
    int (*fontSize)(void* context, FontHandle font);
    int (*setDefaultFontType)(void* context, int fontType);
    int (*setDefaultFontThickness)(void* context, int thickness);

    // Text: zero-terminated Shift-JIS, widths of `length` bytes.
    int (*renderText)(void* context, int x, int y, const char* text, ColorValue colour, FontHandle font,
                      ColorValue edge);
    int (*renderScaledText)(void* context, int x, int y, double rateX, double rateY, const char* text,
                            ColorValue colour, FontHandle font, ColorValue edge);
    int (*textWidth)(void* context, const char* text, int length, FontHandle font);
};

// The library's own functions. Fonts are made with the library's defaults for the character
// set, edge size, italic, slot and check (-1, -1, 0, -1, -1); text is never vertical.
const DrawCalls& LibraryDrawCalls();
