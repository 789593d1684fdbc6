// The draw order: a key per character present, put in order without allocating.
#include "engine/game/drawing/sprite_draw_order.h"

#include <algorithm>

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"

namespace {

// Key fields: 2 bits of group, 30 of row, 32 of list order.
constexpr std::int64_t kRowLimit = (std::int64_t{1} << 30) - 1;

// Group sits in the top 2 bits, row in the next 30 and sequence in the low 32, so comparing keys
// compares group, then row, then sequence. Group 1, row 5, sequence 3 is 2^62 + 5 x 2^32 + 3.
// DrawOrderRow keeps the row within 30 bits.
std::uint64_t Key(std::int64_t group, std::int64_t row, std::size_t sequence)
{
    return static_cast<std::uint64_t>(group) << 62 | static_cast<std::uint64_t>(row) << 32 |
           static_cast<std::uint64_t>(sequence & 0xFFFFFFFFu);
}

}  // namespace

// With tile 16, rows are 128 precise units: preciseY 1000 is row 7, and -200 gives -1, which
// clamps to row 0.
std::int64_t DrawOrderRow(const CurrentMap& map, std::int64_t preciseY)
{
    const std::int64_t rowUnits = 8 * static_cast<std::int64_t>(MapTileSize(map));
    const std::int64_t rows = std::min<std::int64_t>(8 * static_cast<std::int64_t>(GetMapHeight(map)) + 16, kRowLimit);
    const std::int64_t row = preciseY / rowUnits;
    return std::clamp<std::int64_t>(row, 0, std::max<std::int64_t>(rows - 1, 0));
}

void BuildDrawOrder(SpriteDrawOrder& order, const CurrentMap& map, const Hero& hero)
{
    // clear keeps the vector's capacity, and the cursor restarts for NextDrawOwner.
    order.entries.clear();
    order.cursor = 0;
    std::size_t sequence = 0;
    const auto add = [&](std::int64_t group, std::int64_t preciseY, std::int32_t owner) {
        order.entries.push_back({Key(group, DrawOrderRow(map, preciseY), sequence++), owner});
    };
    // Three passes put each event in exactly one group. Pass-through events not on top go to 0,
    // solid ones not on top to 1, and any on-top event to 2.
    const auto eventCount = static_cast<std::int32_t>(map.events.size());
    for (std::int32_t i = 0; i < eventCount; ++i) {
        const MapEvent& event = map.events[static_cast<std::size_t>(i)];
        if (event.passThrough != 0 && event.onTop == 0) {
            add(0, event.preciseY, i);
        }
    }
    for (std::int32_t i = 0; i < eventCount; ++i) {
        const MapEvent& event = map.events[static_cast<std::size_t>(i)];
        if (event.passThrough == 0 && event.onTop == 0) {
            add(1, event.preciseY, i);
        }
    }
    // Within a row, the hero's later sequence places it after the solid events and before the
    // followers.
    add(1, hero.preciseY, kHeroOwner);
    const auto followerCount = static_cast<std::int32_t>(hero.followers.size());
    for (std::int32_t i = 0; i < followerCount; ++i) {
        add(1, hero.followers[static_cast<std::size_t>(i)].preciseY, kFollowerOwner - i);
    }
    for (std::int32_t i = 0; i < eventCount; ++i) {
        const MapEvent& event = map.events[static_cast<std::size_t>(i)];
        if (event.onTop != 0) {
            add(2, event.preciseY, i);
        }
    }
    // Keys are unique (the list order is in each), so the plain sort is the bucketing's order.
    std::sort(order.entries.begin(), order.entries.end(),
              [](const SpriteDrawOrder::Entry& a, const SpriteDrawOrder::Entry& b) { return a.key < b.key; });
}

// BuildDrawOrder must run first each frame; each call hands out one owner and advances the cursor.
std::int32_t NextDrawOwner(SpriteDrawOrder& order)
{
    if (order.cursor >= order.entries.size()) {
        return kNoMoreOwners;
    }
    return order.entries[order.cursor++].owner;
}
