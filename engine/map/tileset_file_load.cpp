// Loading the tile-set file through the library's file layer.
#include <vector>

#include "engine/data/data_file_reader.h"
#include "engine/map/tileset_file.h"

namespace map {

bool LoadTilesetFile(TilesetList& list, std::string_view fileName)
{
    std::vector<std::uint8_t> bytes;
    switch (ReadWholeDataFile(DataFilePath(fileName), bytes)) {
    case DataFileReadResult::kMissing:
        return false;
    case DataFileReadResult::kBroken:
        bytes.clear();  // parsed as a file shorter than its header: refused with the message
        break;
    case DataFileReadResult::kRead:
        break;
    }
    return ParseTilesetFile(list, fileName, bytes);
}

}  // namespace map
