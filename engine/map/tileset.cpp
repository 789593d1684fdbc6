// Tile-set records.
#include "engine/map/tileset.h"

TilesetList ConstructTilesetList()
{
    // One default-constructed tile set, so number 0 is found.
    return TilesetList(1);
}

const Tileset* FindTileset(const TilesetList& list, std::int32_t tilesetNumber)
{
    // Negative and past-the-end numbers both give nullptr.
    if (tilesetNumber < 0 || static_cast<std::size_t>(tilesetNumber) >= list.size()) {
        return nullptr;
    }
    return &list[static_cast<std::size_t>(tilesetNumber)];
}

