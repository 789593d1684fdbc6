// The words of the game that the current map shares with the characters, the hero control and
// the system variables: one plain record the game keeps (a base of its game-system state) and
// the map reads and writes through a reference. Made anew each game cycle, never saved.
#pragma once

#include <cstdint>

struct MapWords {
    std::int32_t restitution = 3;  // r in tenths: what a bounce keeps of the speed
    std::uint8_t collisionByte = 0;  // kept for the pixel collision; nothing reads it
    std::uint8_t landed = 0;         // the last collision step left the vertical speed at 0
    std::uint8_t collided = 0;       // system variable 77: inside a blocked chip or against one
    std::uint8_t nearEvent = 0;      // system variable 89: the hero is near an event it may start
    std::int32_t autoScroll = 0;     // system variable 82: the view moves by itself; the player bounces off its sides
    // The hero control's words.
    std::int32_t chargedPullX = 0, chargedPullY = 0;  // system variables 75, 76: the pull the charge gives
    std::int32_t controlMode = 0;      // system variable 79: 0 drag and launch; 1-3 scripted while an event runs
    std::int32_t aimPreviewLimit = 0;  // system variable 81: the aim arrow's reach (at least 480)
    std::uint8_t windowActive = 0;     // a message or choice window is up: no cell steps
    std::uint8_t transitionHolds = 0;  // a started screen transition runs: no cell steps
};
