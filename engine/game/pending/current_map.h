// Stand-in for the current map until the map and its update exist: entering a map reads the
// map file and the tile sets with the data readers and keeps the number, the map update does
// nothing. A member of the game cycle, so each cycle starts with no map. The
// current map with its events, scroll and update replaces it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/map/map_data.h"
#include "engine/map/tileset.h"

struct CurrentMapStandIn {
    MapData mapData;
    TilesetList tilesets;
    std::uint8_t refreshPending = 0;
    std::int32_t scrollX = 0, scrollY = 0;
    // The map's tile set's graphic names and passability flags (taken when the map is entered),
    // and the extra values: what a save keeps of the map besides its number and scroll.
    std::string chipGraphic;
    std::array<std::string, 7> autotileGraphics;
    std::vector<std::uint8_t> flags;
    std::vector<std::int32_t> extraValues;
};

// Reads the map named by the system database (type 0, data `mapNumber`, item 0) and the tile
// sets into the live cycle's map; a map that cannot be read is reported as the data layer
// reports it.
void EnterMap(std::int32_t mapNumber);
void UpdateMap();
