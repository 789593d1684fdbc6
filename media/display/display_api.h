// The display's public functions: screen mode, presenting the back screen, colour values.
#pragma once

#include <cstdint>

// A colour value in the screen's pixel format, as GetNearestColorValue gives it.
using ColorValue = std::uint32_t;

// Display.
int RefreshDrawState(int unused);
int SetUseDirectDraw(int use);
const void* GetDisplayModeBlock();
int QueryVideoMemory(std::uint32_t* total, std::uint32_t* available);
ColorValue GetNearestColorValue(int red, int green, int blue);
int PresentBackScreen();
int SetScreenResolution(int width, int height, int colourDepth, int refreshRate);
