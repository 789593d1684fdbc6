// The move to the requested map and cell: what the frame does when no map is current or a
// command asked for another. Called by the main loop's frame.
#pragma once

class GameScene;

// Moves the game to the game system's target map and cell. Entering a map other than the
// current one clears what certain maps clear; re-entering the current map clears nothing.
void ChangeMap(GameScene& scene);
