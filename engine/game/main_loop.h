// The main loop of a game cycle: each pass pumps the window, keeps the mouse in the window,
// reads input, runs one frame and paces the loop to the frame rate. Run by the game scene.
#pragma once

#include <cstdint>

class GameScene;

// What the loop keeps for the run about the window: the window-mode flag the cursor is confined
// by (the game start sets it) and the pass counter of the confinement.
struct LoopWindow {
    std::int32_t windowMode = 0;
    std::uint32_t clipPassCounter = 0;
};

// Runs passes until the window closes, the game state leaves 1 or a replay ends.
void RunMainLoop(GameScene& scene);
// One frame: the update in its fixed order and, when the pacing allows, the drawing.
void RunFrame(GameScene& scene);

// The window-mode flag the loop confines the cursor by.
void SetLoopWindowMode(std::int32_t windowMode);
