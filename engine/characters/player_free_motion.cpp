// The hero's flight, bounces and map bounds.
#include "engine/characters/player_free_motion.h"

#include <algorithm>
#include <cstdint>

#include "engine/characters/current_map.h"
#include "engine/characters/map_character.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/map/map_arithmetic.h"

namespace {

// The screen is 640 pixels wide whatever the tile size.
constexpr std::int64_t kScreenWidth = 640;

// Integer division truncates toward zero, so any precise position from -(cell - 1) up to cell - 1
// lands in cell 0.
void PlaceCellsAtPrecise(const CurrentMap& map, MapCharacter& character)
{
    const std::int64_t cell = CellUnits(map);
    character.cellX = static_cast<std::int32_t>(character.preciseX / cell);
    character.cellY = static_cast<std::int32_t>(character.preciseY / cell);
}

}  // namespace

void UpdatePlayerFreeMotion(CurrentMap& map, MapCharacter& character)
{
    const MainInterpreter& main = map.links.mainInterpreter;
    // The step is skipped only when an event runs and has not allowed movement; with no event
    // running the hero always moves.
    if (IsInterpreterBusy(main) && main.allowMovement == 0) {
        return;
    }
    MapWords& words = map.links.mapWords;
    // Any other game mode keeps the restitution already stored in the map words.
    switch (main.gameMode) {
    case -1: words.restitution = 1; break;
    case 0: words.restitution = 3; break;
    case 1: words.restitution = 7; break;
    default: break;
    }
    const std::int64_t r = words.restitution;

    // Velocities are script values (system variables 73 and 74): sums in 64 bits, held in the
    // 32-bit range where they are stored.
    character.preciseX = Saturate32(static_cast<std::int64_t>(character.preciseX) + character.velocityX);
    character.preciseY = Saturate32(static_cast<std::int64_t>(character.preciseY) + character.velocityY);
    PlaceCellsAtPrecise(map, character);
    ResolvePreciseCollision(map, character.velocityX, character.velocityY, character.preciseX, character.preciseY);
    // A step the collision marked as landed ends one precise unit higher than the collision left
    // it.
    if (words.landed != 0) {
        character.preciseY = Saturate32(static_cast<std::int64_t>(character.preciseY) - 1);
    }

    const std::int64_t cell = CellUnits(map);
    // The right bound is one cell short of the map's width in cells, and the bottom bound is four
    // cells below the last row: with width 20 the right bound is 19 cells.
    const std::int64_t right = static_cast<std::int64_t>(GetMapWidth(map)) * cell - cell;
    const std::int64_t bottom = (static_cast<std::int64_t>(GetMapHeight(map)) + 4) * cell;
    std::int64_t x = character.preciseX, y = character.preciseY;
    std::int64_t vx = character.velocityX, vy = character.velocityY;
    if (x < 0) {
        vx = -vx * r / 10;
        x = -x;
    } else if (x >= right) {
        vx = -vx * r / 10;
        x = right - (x - right) * 3 / 10;
    }
    if (y < 0) {
        // Off the top the vertical speed always comes out at least 10, downward, and the position
        // at least 1: y = -20 gives 22.
        vy = std::max<std::int64_t>(-vy * r / 10, 10);
        y = std::max<std::int64_t>(-y * 11 / 10, 1);
    } else if (y >= bottom) {
        vy = -vy;
        // Off the bottom the vertical speed turns round without loss. When the turned speed
        // exceeds 120, the horizontal speed loses r tenths: with r = 3, vx = 100 becomes 70, and
        // vx = 3 (a cut of 0) becomes 0.
        if (vy > 120) {
            const std::int64_t cut = vx * r / 10;
            vx = cut != 0 ? vx - cut : 0;
        }
        y = bottom - (y - bottom);
    }
    if (words.autoScroll != 0) {
        const std::int64_t scrollX = map.scrollX;
        // The difference is divided by 64 to give screen pixels. The position mirrors about the
        // view's left edge, or about its right edge at 640 pixels past scrollX; exactly 640 pixels
        // stays.
        const std::int64_t onScreen = (x - scrollX) / 64;
        if (onScreen < 0) {
            x = 2 * scrollX - x;
            vx = -vx * r / 10;
        } else if (onScreen > kScreenWidth) {
            x = 2 * (scrollX + kScreenWidth * 64) - x;
            vx = -vx * r / 10;
        }
    }
    character.preciseX = Saturate32(x);
    character.preciseY = Saturate32(y);
    character.velocityX = Saturate32(vx);
    character.velocityY = Saturate32(vy);
    // The cells are taken again because the bounds may have moved the position.
    PlaceCellsAtPrecise(map, character);
}
