// The pixel-precise collision of the player's free motion: moves a precise position and a
// velocity (1/64 pixel, per frame) out of blocked chips, bouncing off walls, floors and
// ceilings, and takes a position back when it jumps too far in one frame. Called by the hero's
// free motion once per frame.
#pragma once

#include <array>
#include <cstdint>

class CurrentMap;

inline constexpr int kCollisionHistory = 10;

// What the collision keeps between calls, for the whole run: the last position and velocity,
// the last ten positions of each axis and the frames since the last jump was taken back.
struct CollisionMemory {
    bool started = false;  // set from the first call's values
    std::int32_t previousX = 0, previousY = 0;
    std::int32_t previousVX = 0, previousVY = 0;
    std::array<std::int32_t, kCollisionHistory> historyX{};
    std::array<std::int32_t, kCollisionHistory> historyY{};
    std::int32_t stepCounter = 0;
};

// One step at (x, y) with velocity (vx, vy), all changed in place. A chip is blocked when its
// flag's four direction bits are all set; cells are x div (64 x T), negative quotients as 0.
// Clears, then sets, the map words' landed and collided flags; reads the restitution; the main
// interpreter's game mode -1 halves bounces and a ceiling hit counts in its ceiling counter.
// The map's entered flag refills the history and is cleared. Always true.
bool ResolvePreciseCollision(CurrentMap& map, std::int32_t& vx, std::int32_t& vy, std::int32_t& x, std::int32_t& y);
