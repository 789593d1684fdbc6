// The values of characters and map cells that scripts cannot name by a variable id and read
// through the special-value command: a character's cell, height, direction, place on the
// screen, shadow number and tile tag; the tag of a map cell and the map event standing there.
#pragma once

#include <cstdint>

class CurrentMap;
class MapCharacter;

// Item 0 x and 1 y in map cells (the character's cell divided by 2 toward zero), 2 x and 3 y
// in half cells, 4 the height, 5 the direction, 6 and 7 the screen x and y, 8 the shadow number
// (a signed byte), 9 the tag under it; 0 for another item. Without a map (null) the screen
// place and the tag are 0.
std::int32_t CharacterSpecialValue(const CurrentMap* map, const MapCharacter& character, std::int32_t item);

// Item 0: the tile tag at (x, y); item 1: the list position of the first map event standing
// there, or -1. With `halfCells` clear the coordinates are map cells: doubled for the tag
// (wrapping in 32 bits), compared with each event's cell divided by 2. Another item gives 0.
std::int32_t MapCellSpecialValue(const CurrentMap& map, std::int32_t item, std::int32_t x, std::int32_t y,
                                 bool halfCells);
