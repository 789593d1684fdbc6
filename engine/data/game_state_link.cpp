// The installed link to the game layer's state.
#include "engine/data/game_state_link.h"

namespace {

GameStateLink* g_link = nullptr;

}  // namespace

void SetGameStateLink(GameStateLink* link)
{
    g_link = link;
}

GameStateLink* GetGameStateLink()
{
    return g_link;
}
