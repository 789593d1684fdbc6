// The animation-interval table and its one change for five-pattern games.
#include "engine/characters/animation_intervals.h"

#include <algorithm>

void SettleAnimationIntervals(AnimationIntervals& intervals, std::int32_t patterns)
{
    if (intervals.settled) {
        return;
    }
    intervals.settled = true;
    if (patterns != 5) {
        return;
    }
    for (std::size_t i = 1; i <= 4; ++i) {
        intervals.frames[i] /= 2;
    }
    intervals.frames[5] = intervals.frames[5] * 2 / 3;
    intervals.frames[6] = intervals.frames[6] * 3 / 4;
}

AnimationIntervals SettledAnimationIntervals(std::int32_t patterns)
{
    AnimationIntervals intervals;
    SettleAnimationIntervals(intervals, patterns);
    return intervals;
}

std::int32_t AnimationInterval(const AnimationIntervals& intervals, std::int32_t animSpeed)
{
    // The speed comes from map files and route commands: it never indexes past the table.
    const std::int32_t index = std::clamp<std::int32_t>(animSpeed, 0, kAnimationSpeedCount - 1);
    return intervals.frames[static_cast<std::size_t>(index)];
}
