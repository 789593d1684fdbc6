// The words of the game's state that the map drawing reads besides the interpreter's and the
// map's: one plain record the game keeps (a base of its game-system state) and the drawing reads
// through a reference. Made anew each game cycle, never saved.
#pragma once

#include <cstdint>

struct DrawingWords {
    std::int32_t backgroundDetail = 0;       // system variable 69: 0 draws the background plain under effects
    std::int32_t flameDirectionSwitch = 0;   // 87: the flame-direction graphic at the hero
    std::int32_t flameHorizontalSwitch = 0;  // 88: the flame points straight left or right
    std::int32_t pullLineSwitch = 0;         // the pull line at the hero; nothing sets it
};
