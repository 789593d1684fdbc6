// Map files with chosen seeds for tests, fuzz seeds and the demo game, built by the engine's own
// map writer, and a sample map that uses every part of the layout.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/map/map_data.h"
#include "tools/lib/data_file_writer.h"

namespace toolkit {

// The whole map file of `mapData` (20-byte header, body scrambled with the chosen seeds);
// empty when the map cannot be stored.
std::vector<std::uint8_t> MakeMapFile(const MapData& mapData, const DataFileSeeds& seeds = {});

// A 5 x 4 map with varied tiles and three events: several pages, commands with strings and
// move routes, route commands with texts, extra and option bytes, and an event id at the top
// of the range.
MapData SampleMapData();

}  // namespace toolkit
