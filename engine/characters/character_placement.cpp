// Placing a character on a cell of the current map.
#include "engine/characters/character_placement.h"

#include "engine/characters/current_map.h"
#include "engine/characters/map_character.h"
#include "engine/map/map_arithmetic.h"

// Example: cell 3 with CellUnits 1024 gives 3072; a product outside 32 bits is held at the range's
// end.
std::int32_t CellToPrecise(const CurrentMap& map, std::int64_t cell)
{
    return Saturate32(cell * CellUnits(map));
}

void PlaceCharacterAtCell(CurrentMap& map, MapCharacter& character, std::int32_t x, std::int32_t y)
{
    // With width 20, x -1 becomes 19 and x 25 becomes 5.
    character.cellX = static_cast<std::int32_t>(WrapCell(x, GetMapWidth(map)));
    character.cellY = static_cast<std::int32_t>(WrapCell(y, GetMapHeight(map)));
    character.preciseX = CellToPrecise(map, character.cellX);
    character.preciseY = CellToPrecise(map, character.cellY);
    character.keptDirection = 0;
    NoteCharacterMoved(map, character);
}
