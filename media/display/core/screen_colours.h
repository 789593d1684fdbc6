// Colours as pixel values of the screen and back: the colour every draw, clear and colour key
// receives, for palette screens, DirectDraw screens and the software screens.
#pragma once

#include <cstdint>

// The requested colour depth, 16 while none was asked for.
int GetScreenColourDepth();
// The screen's pixel value for a colour (on an 8-bit screen the nearest palette index).
std::uint32_t GetNearestColorValueImpl(int red, int green, int blue);
// 0, or -1 on an 8-bit screen for a value that is no palette index (outputs untouched).
int GetColourComponents(std::uint32_t value, int* red, int* green, int* blue);
