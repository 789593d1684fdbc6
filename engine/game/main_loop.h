// The main loop of a game cycle: each pass pumps the window, keeps the mouse in the window,
// reads input, runs one frame and paces the loop to the frame rate. Run by the game scene.
#pragma once

#include <cstdint>

class GameScene;

// Runs passes until the window closes, the game state leaves 1 or a replay ends.
void RunMainLoop(GameScene& scene);
// One frame: the update in its fixed order and, when the pacing allows, the drawing.
void RunFrame(GameScene& scene);

// The program's end by request instead of by the player: `passes` passes from now (0: never)
// the next pass sees the window as closed. Ctrl+C and SIGTERM do the same at once once watched.
void EndAfterPasses(std::int64_t passes);
// True when the loop is to end as if the window were closed.
bool ProgramEndRequested();
// Passes run since the program started.
std::int64_t PassesRun();

// The window-mode flag the loop confines the cursor by (the game start sets it).
void SetLoopWindowMode(std::int32_t windowMode);
