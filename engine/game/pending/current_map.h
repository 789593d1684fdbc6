// Stand-in for the current map until the map and its update exist: entering a map reads the
// map file and the tile sets with the data readers and keeps the number, the map update and
// the map sound do nothing. A member of the game cycle, so each cycle starts with no map. The
// current map with its events, scroll and update replaces it.
#pragma once

#include <cstdint>

#include "engine/map/map_data.h"
#include "engine/map/tileset.h"

struct CurrentMapStandIn {
    MapData mapData;
    TilesetList tilesets;
    std::uint8_t refreshPending = 0;
    std::int32_t scrollX = 0, scrollY = 0;
};

// Reads the map named by the system database (type 0, data `mapNumber`, item 0) and the tile
// sets into the live cycle's map; a map that cannot be read is reported as the data layer
// reports it.
void EnterMap(std::int32_t mapNumber);
void PlayMapSound();
void UpdateMap();
