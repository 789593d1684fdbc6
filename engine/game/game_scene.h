// The game scene: the one object the game cycles run, a member of the game session. It holds the
// main loop's pacing and one callback per game state (0 does nothing, 1 runs the main loop).
#pragma once

#include <cstdint>

#include "engine/game/frame_pacing.h"

class GameScene {
public:
    GameScene();

    FramePacing pacing;
    // The time the main loop reads and waits on; the library's clock unless a test installs one.
    PacingTime* clock;

    // Runs the callback of game state `state`; a state other than 0 or 1 counts as -1 and runs
    // nothing.
    void RunStateCallback(std::int32_t state);
};

// The library's clock and its pumping wait.
PacingTime& LibraryPacingTime();
