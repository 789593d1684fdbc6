// The live hero.
#include "engine/map/hero.h"

Hero& GetHero()
{
    static Hero live;
    return live;
}
