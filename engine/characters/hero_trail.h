// The hero's trail of step directions, newest first, that followers would walk along. The
// hero's steps push into it; a paused trail keeps only the last direction aside.
#pragma once

#include <cstddef>
#include <cstdint>

class Hero;

// The trail's length after the party's reset of the followers.
inline constexpr std::size_t kHeroTrailLength = 100;

// Unless the trail is paused, d goes to its front; while paused, d becomes the paused
// direction. Either way the step is marked as pushed. The trail keeps every step: saves hold
// it whole, and only a loaded count is bounded (by the bytes that carry it).
void PushHeroTrail(Hero& hero, std::int32_t d);
