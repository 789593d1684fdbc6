// The demo game's two doors: the field's door to the hall and the hall's door back. Each is a
// touch event showing the door chip: the screen fades (a plain transition of
// kDemoDoorFadeFrames) while the hero is sent to the other map's arrival cell. The door back also
// takes away the hall's pictures and its tint.
#pragma once

#include "engine/map/map_data.h"

namespace toolkit {

inline constexpr int kDemoDoorFadeFrames = 30;

MapEventRecord DemoFieldDoor();
MapEventRecord DemoHallDoor();

}  // namespace toolkit
