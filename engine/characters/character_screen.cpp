// Screen positions of a character.
#include "engine/characters/character_screen.h"

#include <algorithm>

#include "engine/characters/current_map.h"
#include "engine/characters/map_character.h"
#include "engine/characters/passability.h"
#include "engine/map/map_arithmetic.h"

namespace {

// The screen y returned when there is no ground line.
constexpr std::int32_t kNoGroundLine = 1280;
// Rows searched start one below the character and stop before cellY + 30, so at most 29.
constexpr std::int32_t kGroundSearchRows = 30;

}  // namespace

std::int32_t GetCharacterScreenX(const CurrentMap& map, const MapCharacter& character)
{
    // 64-bit so the difference cannot overflow; preciseX 1000, scroll 0 and a 16-pixel tile give
    // 15 + 8 = 23.
    const std::int64_t x = (static_cast<std::int64_t>(character.preciseX) - map.scrollX) / 64;
    return Saturate32(x + MapTileSize(map) / 2);
}

std::int64_t JumpLift(const CurrentMap& map, const MapCharacter& character)
{
    // Counters may come from scripts and route arguments: 64 bits, and a tile wider than 160
    // pixels divides by 1.
    const std::int64_t half = character.jumpHalf;
    const std::int64_t rest = static_cast<std::int64_t>(character.jumpCounter) - half;
    // A 16-pixel tile divides by 10; a tile of 0 divides by 160.
    const std::int64_t divisor = std::max<std::int64_t>(1, 160 / std::max<std::int32_t>(1, MapTileSize(map)));
    // Zero at counter 0 and at twice the half, highest at counter = half: half 16 with a 16-pixel
    // tile lifts 256 / 10 = 25 pixels.
    return (half * half - rest * rest) / divisor;
}

std::int32_t GetCharacterScreenY(const CurrentMap& map, const MapCharacter& character)
{
    const std::int64_t y = (static_cast<std::int64_t>(character.preciseY) - map.scrollY + 8) / 64;
    return Saturate32(y + MapTileSize(map) - JumpLift(map, character));
}

std::int32_t GetCharacterGroundLine(const CurrentMap& map, const MapCharacter& character)
{
    // No options, or a zero first option, means no ground line.
    if (character.pageOptions.empty() || character.pageOptions[0] == 0) {
        return kNoGroundLine;
    }
    const std::int64_t cell = CellUnits(map);
    const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(character.cellY) + kGroundSearchRows,
                                                     GetMapHeight(map));
    for (std::int64_t r = static_cast<std::int64_t>(character.cellY) + 1; r < last; ++r) {
        const std::uint8_t f = ChipFlag(map, GetChipAt(map, character.cellX, r, 0));
        // A chip with every direction bit set counts as a wall.
        if ((f & kChipDirectionBits) == kChipDirectionBits) {
            // Placed at the row above the wall, by the same formula as the foot line, two pixels
            // lower.
            return Saturate32(((r - 1) * cell - map.scrollY + 8) / 64 + MapTileSize(map) + 2);
        }
    }
    return kNoGroundLine;
}

std::int32_t GetCharacterTileTag(const CurrentMap& map, const MapCharacter& character)
{
    return GetTileTagAt(map, character.cellX, character.cellY);
}
