// The demo game's second map, the hall (map kDemoHallMap, see tools/lib/demo_game_writer.h): the
// field's tile set, ground with platforms, a wall across the floor with a tree on it, the door
// back to the field, the sign before the wall, the save point beyond it and its watch, twenty
// characters on the platforms (every other one walking a step to and fro), and the show, a
// parallel event that tints the screen, rings the bell, shows the hall's ten pictures and then,
// round after round, counts the rounds, shows the count in a text picture, and moves, fades and
// turns picture 10 out and back.
#pragma once

#include "engine/map/map_data.h"

namespace toolkit {

inline constexpr const char* kDemoHallMapFile = "MapData\\Hall.mps";
// The show's tint (red, green, blue levels) and how long it takes to come in; each half of a
// round's move of picture 10.
inline constexpr int kDemoHallTone[3] = {-30, -20, 20};
inline constexpr int kDemoHallToneFrames = 30;
inline constexpr int kDemoHallMoveFrames = 60;
// Picture 10 goes from (kDemoHallMovingX, kDemoHallMovingY) to kDemoHallMovingFarX, to opacity
// kDemoHallFadedOpacity and half a turn (angle 1800), then back; anchored at its centre.
inline constexpr int kDemoHallMovingX = 120;
inline constexpr int kDemoHallMovingY = 176;
inline constexpr int kDemoHallMovingFarX = 480;
inline constexpr int kDemoHallFadedOpacity = 64;
// The text picture's top-left corner and the still pictures' row (x from 40, every 72 pixels).
inline constexpr int kDemoHallTextX = 40;
inline constexpr int kDemoHallTextY = 12;
inline constexpr int kDemoHallStillY = 48;

// The hall's map; without its pictures (for runs without the library's fonts) the show only
// tints, rings and counts.
MapData DemoHallMap(bool withPictures);

}  // namespace toolkit
