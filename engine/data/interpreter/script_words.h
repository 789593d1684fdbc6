// The words of the game that every interpreter tests on every pass: one plain record that the
// game keeps and the interpreters read through a reference, never through a call.
#pragma once

#include <cstdint>

struct ScriptWords {
    std::int32_t state = 1;             // 1 running, 0 back to the title, -1 end the program
    std::uint8_t paused = 0;            // a load or replay stops this frame's interpreters
    std::uint8_t afterLoad = 0;         // set by a load; the next frame rebuilds the scene
    std::uint8_t transitionActive = 0;  // a screen transition runs
    std::uint8_t transitionStarted = 0; // interpreters wait while a transition runs
    std::uint8_t scrollWait = 0;        // interpreters wait while the map scrolls
    std::uint8_t pageRefresh = 0;       // the map re-chooses its events' pages
    std::int32_t mapNumber = -1;        // the current map, -1 when none is current
    std::int32_t pendingCommonEvent = 0; // a common event to start when the main interpreter idles; 0 none
    std::int32_t frameFactor = 1;       // 60 / frames per second: what a frame counts down
};
