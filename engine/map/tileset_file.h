// The tile-set file "BasicData\TileSetData.dat": a 10-byte data-file header, the marker 0xCF,
// a count, the tile-set records and the marker 0xCF again. Read each time a map is entered.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/data_file_cursor.h"
#include "engine/data/data_file_result.h"
#include "engine/map/tileset.h"

inline constexpr std::uint8_t kTilesetFileMarker = 0xCF;

// Loads the file `fileName` (relative to the data folder) into `list`. Missing when the file
// cannot be opened; refused when its first marker is wrong; broken when its closing marker is
// wrong or its body is; tampered on a check-byte mismatch. The list then holds what was read
// so far.
DataFileResult LoadTilesetFile(TilesetList& list, std::string_view fileName);

// The same over a whole file held in `file` (unscrambled in place).
DataFileResult ParseTilesetFile(TilesetList& list, std::string_view fileName, std::span<std::uint8_t> file);

// One record: name, 8 graphic names, a byte not kept, the tags, a byte not kept, the flags.
bool ReadTilesetRecord(DataFileCursor& cursor, Tileset& tileset);

