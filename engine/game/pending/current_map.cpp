// The current map's stand-in.
#include "engine/game/pending/current_map.h"

#include "engine/data/game_database.h"
#include "engine/game/data_file_failure.h"
#include "engine/game/game_session.h"
#include "engine/map/map_file.h"
#include "engine/map/tileset_file.h"

void EnterMap(std::int32_t mapNumber)
{
    // The map number is stored and the map record reset to defaults before reading. The file name
    // is item 0 of entry mapNumber in type 0 of the system database.
    CurrentMapStandIn& map = GetCurrentMapStandIn();
    GetGameSystem().mapNumber = mapNumber;
    map = CurrentMapStandIn{};
    const std::string name = GetDatabaseString(GetSystemDatabase(), 0, mapNumber, 0);
    ReportDataFileResult(ReadMapFile(map.mapData, name));
    map.tilesets = ConstructTilesetList();
    // The tile set list is built fresh, then filled from the fixed data path.
    LoadTilesetFile(map.tilesets, "BasicData\\TileSetData.dat");
}

// Entering a map plays no sound, and the map update changes nothing.
void PlayMapSound() {}

void UpdateMap() {}
