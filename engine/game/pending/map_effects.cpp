// The map effects' and the followers' reset's stand-ins.
#include "engine/game/pending/map_effects.h"

#include "engine/game/game_session.h"
#include "engine/game/project_settings.h"
#include "engine/map/hero.h"

// Shake, stop and scroll requests are taken and dropped.
void StartMapShakeStandIn(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void StopMapShakeStandIn() {}

void SetMapScrollStandIn(std::int32_t, std::int32_t, std::int32_t) {}

MapView CurrentMapViewStandIn()
{
    // The view takes the current map record's scroll, which EnterMap resets to 0, and the tile
    // size from a project setting byte.
    const CurrentMapStandIn& map = GetCurrentMapStandIn();
    MapView view;
    view.scrollX = map.scrollX;
    view.scrollY = map.scrollY;
    view.tileSize = GetProjectSettings().settingBytes[kSettingTileSize];
    return view;
}

void ResetFollowers(Hero& hero)
{
    // Each follower lands on the hero's cell and precise position, so all of them stand stacked on
    // the hero.
    for (MapCharacter& follower : hero.followers) {
        follower.cellX = hero.cellX;
        follower.cellY = hero.cellY;
        follower.preciseX = hero.preciseX;
        follower.preciseY = hero.preciseY;
    }
    // The trail becomes exactly 100 zero steps, whatever its size was before.
    hero.trailList.assign(100, 0);
}
