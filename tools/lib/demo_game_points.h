// The hall's sign and save point, both started with the X key (or the right mouse button) while
// the hero is near. The sign asks for the player's name on the key-input line and greets it in
// the next message; the save point saves slot 1, flashes the screen white, rings the bell and
// says so.
#pragma once

#include <string>

#include "engine/map/map_data.h"

namespace toolkit {

// The longest name the sign takes, in characters.
inline constexpr int kDemoSignNameLength = 8;
// The save point's flash: its length in frames.
inline constexpr int kDemoSaveFlashFrames = 20;

MapEventRecord DemoSign();
MapEventRecord DemoSavePoint();

// The messages as written in the scripts.
std::string DemoSignQuestion();
std::string DemoSignGreeting();
std::string DemoSavedMessage();

}  // namespace toolkit
