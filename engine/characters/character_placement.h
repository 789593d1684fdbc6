// Putting a character on a cell of the current map: the cell wraps around the map's width and
// height (Euclidean: negative values come back from the other side), the precise position is
// the cell's and a kept direction is forgotten; a map event is found there by the move test at
// once. Used by map events, the hero and loads.
#pragma once

#include <cstdint>

class CurrentMap;
class MapCharacter;

void PlaceCharacterAtCell(CurrentMap& map, MapCharacter& character, std::int32_t x, std::int32_t y);

// The precise coordinate of cell `cell` (cell x 64 x T), held in the 32-bit range.
std::int32_t CellToPrecise(const CurrentMap& map, std::int64_t cell);
