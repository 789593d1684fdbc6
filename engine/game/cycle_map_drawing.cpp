// The game cycle's map view.
#include "engine/game/cycle_map_drawing.h"

#include "engine/game/game_session.h"

void RebuildSprites(GameCycle& cycle)
{
    RebuildSprites(cycle.mapDrawing, cycle.mapDrawLinks);
}

// Made lazily: the first call on a cycle with no view runs RebuildSprites, and later calls return
// that same view.
MapDrawing& CycleMapDrawing(GameCycle& cycle)
{
    if (cycle.mapDrawing == nullptr) {
        RebuildSprites(cycle);
    }
    return *cycle.mapDrawing;
}
