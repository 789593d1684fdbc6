// The hero's stand-in.
#include "engine/game/pending/hero_control.h"

#include "engine/game/game_session.h"
#include "engine/map/hero.h"

void PlaceHero(std::int32_t x, std::int32_t y)
{
    // Cells are kept in half cells, two per map cell.
    GetHero().cellX = x * 2;
    GetHero().cellY = y * 2;
}

void ResetCharacterMotion(Hero&) {}
void ClearPendingDirection(Hero&) {}
void ApplyMapCharacterSettings(Hero&) {}
void UpdateHeroControl(Hero&) {}
bool SlowTimeActive() { return false; }
std::int32_t SlowTimeRamp() { return 0; }
