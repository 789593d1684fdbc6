// The game cycles: from the start (or a return to the title) to the next return or the end,
// every cycle makes the game's state anew in a fixed order and runs the scene until the game
// state changes. Run by the game start.
#pragma once

#include <cstdint>

class GameScene;
class GameSystem;

// What the cycles keep for the run.
struct CycleStart {
    bool firstCycle = true;       // the first cycle does not load the databases again
    std::int32_t frameFactor = 1; // 60 / the project's frame rate, which every new game system carries
};

// The first cycle does not load the databases again (the game start has just loaded them).
void SetFirstCycle(bool first);
// The frame factor F (60 / the project's frame rate) every new game system carries.
void SetCycleFrameFactor(std::int32_t frameFactor);

// Runs cycles until the window closes (or the end is requested) or the game state becomes -1.
void RunGameCycles(GameScene& scene);
// Steps 1 to 14 of a cycle: everything made anew, the start place taken from the databases.
void BeginGameCycle(GameScene& scene);

// Deletes both screen graphics of `game` and makes two new 640 x 480 blank ones.
void RemakeScreenGraphics(GameSystem& game);
