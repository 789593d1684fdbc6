// The one-cell step of a direction on the number pad (1-9, 5 and the rest: no step), as the
// characters' moves and the hero's place and steps all read it.
#pragma once

#include <cstdint>

struct DirectionStep {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
};

constexpr DirectionStep DirectionOffset(std::int32_t d)
{
    DirectionStep step;
    if (d == 3 || d == 6 || d == 9) {
        step.dx = 1;
    } else if (d == 1 || d == 4 || d == 7) {
        step.dx = -1;
    }
    if (d == 1 || d == 2 || d == 3) {
        step.dy = 1;
    } else if (d == 7 || d == 8 || d == 9) {
        step.dy = -1;
    }
    return step;
}
