// Drawing the pictures: by layer group in ascending numbers, each placed by its anchor, scaled
// and turned, its changing properties mixed between start and destination by the frames left,
// with its blend mode and bright colour (a second, added pass for a colour that lightens).
// Every call goes through the draw-call table, so a test records them.
#pragma once

#include <cstdint>

#include "engine/base/draw_calls.h"
#include "engine/game/pictures/picture_list.h"

// Layer groups: 1 the map's (numbers below 0), 2 the screen's: below the windows (0 to 99,999)
// without `aboveWindows`, above them (100,000 and up) with it. Any other group draws nothing.
inline constexpr std::int32_t kPictureGroupMap = 1;
inline constexpr std::int32_t kPictureGroupScreen = 2;
inline constexpr std::int32_t kFirstPictureAboveWindows = 100000;

void DrawPictureLayer(const DrawCalls& calls, PictureList& list, bool aboveWindows, std::int32_t group);
// Draws one picture (nothing when hidden) and leaves blend mode (0, 255) and bright colour
// (255, 255, 255) in force.
void DrawPicture(const DrawCalls& calls, PictureList& list, Picture& picture);
