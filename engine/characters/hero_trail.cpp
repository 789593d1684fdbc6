// The hero's follower trail.
#include "engine/characters/hero_trail.h"

#include "engine/characters/hero.h"

void PushHeroTrail(Hero& hero, std::int32_t d)
{
    if (hero.trailPaused != 0) {
        hero.pausedDirection = d;
    } else {
        // Inserting at the front shifts older steps back, so index 0 always holds the newest
        // direction.
        hero.trailList.insert(hero.trailList.begin(), d);
    }
    hero.trailPushed = 1;
}
