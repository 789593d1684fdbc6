// The live game-system state.
#include "engine/game/game_system.h"

GameSystem& GetGameSystem()
{
    static GameSystem live;
    return live;
}
