// The hero's stand-in.
#include "engine/game/pending/hero_control.h"

#include <algorithm>

#include "engine/game/game_session.h"
#include "engine/map/character_placement.h"
#include "engine/map/character_update.h"
#include "engine/map/hero.h"
#include "engine/map/map_arithmetic.h"

namespace {

// The hero stands this far below its cell's top, in precise units.
constexpr std::int32_t kHeroFootOffset = 448;

// The view's corner that centres `cell` (half the screen: 1280 x T across, 960 x T down), held
// in 0 ... size x 64 x T - screen x T on an axis that does not loop (0 on a map smaller than the
// screen).
std::int32_t CentredScroll(std::int64_t cell, std::int64_t mapCells, std::int64_t tile, std::int64_t half,
                           bool loops)
{
    const std::int64_t wanted = cell * 64 * tile - half * tile;
    if (loops) {
        return Saturate32(wanted);
    }
    const std::int64_t highest = mapCells * 64 * tile - 2 * half * tile;
    return Saturate32(std::max<std::int64_t>(0, std::min(wanted, highest)));
}

}  // namespace

void ConstructHero(Hero& hero)
{
    ConstructMapCharacter(hero, GetCurrentMap().links.settings);
    hero.isPlayer = 1;
    hero.slideOnDiagonal = 1;
}

void PlaceHero(std::int32_t x, std::int32_t y)
{
    CurrentMap& map = GetCurrentMap();
    Hero& hero = GetHero();
    PlaceCharacterAtCell(map, hero, x, y);
    hero.preciseY = Saturate32(static_cast<std::int64_t>(hero.preciseY) + kHeroFootOffset);
    hero.velocityX = 0;
    hero.velocityY = 0;
    ScrollToHero(map, hero, x, y);
}

void ScrollToHero(CurrentMap& map, Hero& hero, std::int32_t x, std::int32_t y)
{
    hero.velocityX = 0;
    hero.velocityY = 0;
    const std::int64_t tile = MapTileSize(map);
    map.scrollX = CentredScroll(x, GetMapWidth(map), tile, 1280, map.loopX != 0);
    map.scrollY = CentredScroll(y, GetMapHeight(map), tile, 960, map.loopY != 0);
}

void ClearPendingDirection(Hero&) {}

void UpdateHeroControl(Hero& hero)
{
    UpdateCharacter(GetCurrentMap(), hero);
}

bool SlowTimeActive() { return false; }
std::int32_t SlowTimeRamp() { return 0; }
