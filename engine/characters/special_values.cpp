// The special values of characters and map cells.
#include "engine/characters/special_values.h"

#include <cstddef>

#include "engine/characters/character_screen.h"
#include "engine/characters/current_map.h"
#include "engine/characters/map_character.h"
#include "engine/characters/passability.h"
#include "engine/map/map_arithmetic.h"

std::int32_t CharacterSpecialValue(const CurrentMap* map, const MapCharacter& character, std::int32_t item)
{
    switch (item) {
    // Division truncates toward zero, so half cell -3 reads as map cell -1.
    case 0: return character.cellX / 2;
    case 1: return character.cellY / 2;
    case 2: return character.cellX;
    case 3: return character.cellY;
    case 4: return character.height;
    case 5: return character.direction;
    case 6: return map != nullptr ? GetCharacterScreenX(*map, character) : 0;
    case 7: return map != nullptr ? GetCharacterScreenY(*map, character) : 0;
    // The first page option reads as a signed byte: 200 reads as -56. An empty option list gives
    // 0.
    case 8: return character.pageOptions.empty() ? 0 : static_cast<std::int8_t>(character.pageOptions[0]);
    case 9: return map != nullptr ? GetCharacterTileTag(*map, character) : 0;
    default: return 0;
    }
}

std::int32_t MapCellSpecialValue(const CurrentMap& map, std::int32_t item, std::int32_t x, std::int32_t y,
                                 bool halfCells)
{
    if (item == 0) {
        if (halfCells) {
            return GetTileTagAt(map, x, y);
        }
        // Script numbers: doubling wraps as a 32-bit product would rather than overflowing.
        return GetTileTagAt(map, Wrap32(static_cast<std::int64_t>(x) * 2), Wrap32(static_cast<std::int64_t>(y) * 2));
    }
    if (item != 1) {
        return 0;
    }
    // The first match in list order wins. Without half cells, an event at half cell 7 matches map
    // cell 3, because its cell is divided by 2 toward zero.
    for (std::size_t i = 0; i < map.events.size(); ++i) {
        const MapEvent& event = map.events[i];
        const std::int32_t ex = halfCells ? event.cellX : event.cellX / 2;
        const std::int32_t ey = halfCells ? event.cellY : event.cellY / 2;
        if (ex == x && ey == y) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}
