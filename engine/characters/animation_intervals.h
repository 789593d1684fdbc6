// How many frames a character shows one walking pattern, by its animation speed 0 to 7. A game
// of five walking patterns runs its speeds 1 to 6 faster: the table changes once, at the first
// character update of the run, and stays so. The game keeps one table for the run and hands it
// to the map; a test makes its own.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kAnimationSpeedCount = 8;

struct AnimationIntervals {
    std::array<std::int32_t, kAnimationSpeedCount> frames{0, 6, 10, 16, 24, 60, 84, 257};
    bool settled = false;  // the first update of the run has looked at the pattern setting
};

// The first update's change: with 5 patterns entries 1 to 4 are halved (3, 5, 8, 12), 5
// becomes 40 and 6 becomes 63. Later calls change nothing.
void SettleAnimationIntervals(AnimationIntervals& intervals, std::int32_t patterns);

// The table as a run of this pattern setting has it once settled.
AnimationIntervals SettledAnimationIntervals(std::int32_t patterns);

// The entry of `animSpeed`, taken as 0 below the table and 7 above it.
std::int32_t AnimationInterval(const AnimationIntervals& intervals, std::int32_t animSpeed);
