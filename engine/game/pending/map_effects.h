// Stand-in for the current map's shake and scroll, and for the followers' reset, until the
// current map and the hero with followers exist: the shake and the scroll request are ignored,
// the map reads as 0 by 0 cells that do not loop with the stand-in's scroll, and the followers'
// reset is the hero's own line on the Hero record. engine/map replaces it.
#pragma once

#include <cstdint>

#include "engine/game/commands/party_map_host.h"

class Hero;

void StartMapShakeStandIn(std::int32_t axis, std::int32_t strength, std::int32_t speed, std::int32_t frames);
void StopMapShakeStandIn();
void SetMapScrollStandIn(std::int32_t deltaX, std::int32_t deltaY, std::int32_t speed);
MapView CurrentMapViewStandIn();
// Every follower takes the hero's cell and precise position; the trail becomes 100 empty steps.
void ResetFollowers(Hero& hero);
