// The hall's sign and save point, both touch events a cell above the hero's row, each on a post
// at the foot of a wall: each starts as a throw brings the hero past it or down beside it. The
// sign asks for the player's name, opens the name's key-input line with the prompt beside it
// (tools/lib/demo_game_windows.h), greets the name in the next message, and then stands silent; the save point saves slot 1,
// flashes the screen white, rings the bell and says so; its watch spends the mark a load brings
// once the hero is off the save point.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/map/map_data.h"

namespace toolkit {

// The save point's flash: its length in frames.
inline constexpr int kDemoSaveFlashFrames = 20;

MapEventRecord DemoSign();
MapEventRecord DemoSavePoint();
// While the loaded mark (kDemoSavePointLoadedVariable) is 1, clears it on the first pass the hero
// is off the save point's column, so that only the touch at the load itself passes unsaved.
MapEventRecord DemoSavePointWatch();

// The marks of an event the hero is near enough to start with X: a 32 x 32 ring in
// kDemoLockOnColour round the event, keyed outside, and a 48 x 16 hint of that colour over the
// hero; and the three images of the time gauge that holding decide shows over the hero. Each as
// (path under the data folder with "\\", BMP bytes).
inline constexpr std::uint32_t kDemoLockOnColour = 0xF0E040;
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoPointPictures();

// The messages as written in the scripts.
std::string DemoSignQuestion();
std::string DemoSignGreeting();
std::string DemoSavedMessage();

}  // namespace toolkit
