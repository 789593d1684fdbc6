// The order in which the map's characters are drawn: three groups (the pass-through map events
// that are not on top; the solid events, the hero and the followers; the events on top), and in
// each group rows of 8 x T precise units from the top of the map, top row first, each row in list
// order. Built anew each drawn frame from the characters present; nothing stores it.
#pragma once

#include <cstdint>
#include <vector>

class CurrentMap;
class Hero;

// An owner is a map-event index (0 and up), the hero, or follower i as kFollowerOwner - i.
inline constexpr std::int32_t kHeroOwner = -10;
inline constexpr std::int32_t kFollowerOwner = -11;
inline constexpr std::int32_t kNoMoreOwners = -1;

struct SpriteDrawOrder {
    struct Entry {
        std::uint64_t key;  // group, row, then the order the characters were listed in
        std::int32_t owner;
    };
    std::vector<Entry> entries;  // kept between frames so a steady frame allocates nothing
    std::size_t cursor = 0;
};

// Rows of 8 x T precise units, 8 x the map's height + 16 of them: a character above the map
// counts in row 0 and one past the last row in the last.
std::int64_t DrawOrderRow(const CurrentMap& map, std::int64_t preciseY);

void BuildDrawOrder(SpriteDrawOrder& order, const CurrentMap& map, const Hero& hero);
// The next owner in order; kNoMoreOwners after the last.
std::int32_t NextDrawOwner(SpriteDrawOrder& order);
