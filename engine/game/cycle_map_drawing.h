// The game cycle's map view: the drawing of its map and characters, made anew with the sprite
// list whenever the graphic cache was emptied or the characters changed.
#pragma once

#include "engine/game/drawing/map_drawing.h"

class GameCycle;

// The view made anew for the cycle's map and characters as they are now: when the loop starts,
// when a map is entered and after a load.
void RebuildSprites(GameCycle& cycle);
// The cycle's view; made first when the cycle has none yet.
MapDrawing& CycleMapDrawing(GameCycle& cycle);
