// The hero's trail of step directions, newest first, that followers would walk along. The
// hero's steps push into it; a paused trail keeps only the last direction aside.
#pragma once

#include <cstddef>
#include <cstdint>

class Hero;

// The trail's length: what the party reset fills it with, and what it keeps at most.
inline constexpr std::size_t kHeroTrailLength = 100;

// Unless the trail is paused, d goes to its front (the oldest entry past the length drops);
// while paused, d becomes the paused direction. Either way the step is marked as pushed.
void PushHeroTrail(Hero& hero, std::int32_t d);
