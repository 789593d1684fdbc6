// The hero: the player's map character with its followers and the pull vector of the launch
// control. One live instance per game cycle; part of every saved game state.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/map/map_character.h"

inline constexpr int kFollowerCount = 5;

class Hero : public MapCharacter {
public:
    std::uint8_t trailPaused = 0;
    std::int32_t pausedDirection = 0;
    std::vector<MapCharacter> followers = std::vector<MapCharacter>(kFollowerCount);
    std::int32_t pairA = 0, pairB = 0;  // the pull vector (x, y); scripts write it through 75, 76
};
