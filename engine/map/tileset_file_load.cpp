// Loading the tile-set file through the library's file layer.
#include <vector>

#include "engine/data/data_file_reader.h"
#include "engine/map/tileset_file.h"

DataFileResult LoadTilesetFile(TilesetList& list, std::string_view fileName)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadDataFileForParser(fileName, bytes)) {
        return MakeDataFileResult(DataFileKind::kTileset, DataFileOutcome::kMissing, fileName);
    }
    return ParseTilesetFile(list, fileName, bytes);
}

