// Measuring strings and drawing them from a font's glyph cache into a software image, the
// software text back ends and the text front ends. The public text functions wrap these.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"
#include "media/graphics/font_handles.h"
#include "media/image/memimg.h"

constexpr int kTextMeasure = 0;
constexpr int kTextDraw = 1;

// Measures (mode 0) or draws (mode 1, into `destination` within `clip`) the first `length`
// bytes of `text` (-1: all) with the font; the length in pixels along the text, 0 for an empty
// text, -1 while drawing is suppressed or for an invalid font. `size` gets (length, line
// height), or (line height, length) for vertical text.
int ProcessCachedText(int mode, int x, int y, int scale, double rateX, double rateY, const char* text,
                      ColorValue colour, MEMIMG* destination, const Rect* clip, int keep, FontHandle font,
                      ColorValue edge, int length, int vertical, int* size);
// The software road: measure, compose into the font's scratch image, draw that through the
// image road (stretched by the rates when `scaled`).
int RenderTextSoft(int x, int y, double rateX, double rateY, int scaled, const char* text, ColorValue colour,
                   FontHandle font, ColorValue edge, int vertical);
int RenderTextWithFontImpl(int x, int y, const char* text, ColorValue colour, FontHandle font, ColorValue edge,
                           int vertical);
int RenderScaledTextWithFontImpl(int x, int y, double rateX, double rateY, const char* text, ColorValue colour,
                                 FontHandle font, ColorValue edge, int vertical);
int RenderTextDefaultFontImpl(int x, int y, const char* text, ColorValue colour, ColorValue edge);
int GetTextWidthWithFontImpl(const char* text, int length, FontHandle font, int vertical);
int GetTextWidthDefaultFontImpl(const char* text, int length, int vertical);
