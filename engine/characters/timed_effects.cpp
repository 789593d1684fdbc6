// Sparks and launch marks of the player.
#include "engine/characters/timed_effects.h"

#include <algorithm>
#include <cstdint>

#include "engine/characters/current_map.h"
#include "engine/characters/map_character.h"
#include "engine/data/variable_store.h"
#include "engine/map/map_arithmetic.h"

namespace {

constexpr std::int32_t kSparkFirst = 10000, kSparkEnd = 20000;
// Codes from these ranges are the two kinds of effect. A code outside both stays in the list
// unchanged.
constexpr std::int32_t kMarkFirst = 2000000, kMarkEnd = 3000000;
constexpr std::int32_t kLifetime = 30;
constexpr std::int64_t kReachedDistance = 32;

std::int64_t SystemValue(const CurrentMap& map, std::int32_t n)
{
    // System values are read as variables from 9000000 upward, so item 73 reads variable 9000073.
    return map.links.variables.GetVariable(9000000 + n);
}

// One frame of a spark; false when it goes.
bool StepSpark(const CurrentMap& map, const MapCharacter& character, std::int32_t& code, std::int32_t& x,
               std::int32_t& y)
{
    code += 1;
    // The last two digits of a spark's code are its age. It goes as its age reaches 30, so age 29
    // is its last frame.
    const std::int32_t age = code % 100;
    if (age >= kLifetime) {
        return false;
    }
    // The pull and speeds are script values: every sum is taken in 64 bits.
    const std::int64_t pullX = SystemValue(map, 75), pullY = SystemValue(map, 76);
    const std::int64_t targetX = character.preciseX + pullX + 2 * SystemValue(map, 73);
    const std::int64_t targetY = character.preciseY + pullY + 2 * SystemValue(map, 74);
    // The spark closes a third of the gap each frame, the division truncating toward zero.
    const std::int64_t nx = x + (targetX - x) / 3;
    const std::int64_t ny = y + (targetY - y) / 3;
    x = Saturate32(nx);
    y = Saturate32(ny);
    const std::int64_t m = std::max(Abs64(pullX), Abs64(pullY));
    // Closeness falls by one for each 6.4 units of distance left (Manhattan, summed over both
    // axes): a distance of 32 gives 5.
    const std::int64_t closeness = 10 - (Abs64(targetX - x) + Abs64(targetY - y)) * 10 / 64;
    const std::int64_t a = std::max<std::int64_t>(2, std::min(m / 150, closeness));
    const std::int64_t b = std::min<std::int64_t>(m / 100, age / 3);
    // The hundreds above 10000 hold the radius. With a pull of 600, closeness 5 and age 9: a =
    // max(2, min(4, 5)) = 4 and b = min(6, 3) = 3, so the code becomes 10709.
    code = static_cast<std::int32_t>((a + b) * 100 + age + kSparkFirst);
    // The spark goes once it is within 32 units of the character on both axes.
    return !(Abs64(static_cast<std::int64_t>(x) - character.preciseX) < kReachedDistance &&
             Abs64(static_cast<std::int64_t>(y) - character.preciseY) < kReachedDistance);
}

}  // namespace

void UpdateTimedEffects(CurrentMap& map, MapCharacter& character)
{
    std::vector<std::int32_t>& list = character.effectList;
    std::size_t i = 0;
    // Only whole triples are stepped; one or two trailing values are left alone.
    while (i + 2 < list.size()) {
        std::int32_t& code = list[i];
        bool keep = true;
        if (code >= kSparkFirst && code < kSparkEnd) {
            keep = StepSpark(map, character, code, list[i + 1], list[i + 2]);
        } else if (code >= kMarkFirst && code < kMarkEnd) {
            code += 1;
            keep = code % 100 < kLifetime;
        }
        if (keep) {
            i += 3;
        } else {
            // After an erase, i stays where it is, so the triple that moved into place is stepped
            // next.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i), list.begin() + static_cast<std::ptrdiff_t>(i) + 3);
        }
    }
}
