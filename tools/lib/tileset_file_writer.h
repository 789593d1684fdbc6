// Writes "BasicData\TileSetData.dat" files for tests, fuzz seeds and the demo game.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/map/tileset.h"
#include "tools/lib/data_file_writer.h"

namespace toolkit {

// The plain body: marker, count, records, marker. Empty when a list or text is too long for
// the layout.
std::vector<std::uint8_t> MakeTilesetFileBody(const TilesetList& list);

// The whole file with a 10-byte header and the body scrambled with the chosen seeds.
std::vector<std::uint8_t> MakeTilesetFile(const TilesetList& list, const DataFileSeeds& seeds = {});

// Two tile sets with names, graphic files, and tag and flag lists of different lengths.
TilesetList SampleTilesets();

}  // namespace toolkit
