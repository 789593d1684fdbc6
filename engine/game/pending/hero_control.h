// Stand-in for the hero's construction, placement and control until the hero and its control
// exist: the hero is made a player character with the project's settings; placing puts it on
// the cell with its foot 448 units down, stops it and centres the view on it; the control only
// runs the hero's character update (so a forced route given to the hero runs to its end); slow
// time is never on. The hero and the hero control replace it.
#pragma once

#include <cstdint>

class CurrentMap;
class Hero;

// The hero's character with the project's settings (of the current map's links): a player
// that slides along a blocked diagonal.
void ConstructHero(Hero& hero);
// Places the hero on cell (x, y) of the current map and centres the view on it.
void PlaceHero(std::int32_t x, std::int32_t y);
// The view on cell (x, y): centred, held inside a map that does not loop; the hero stops.
void ScrollToHero(CurrentMap& map, Hero& hero, std::int32_t x, std::int32_t y);
// The hero control's pending direction becomes none (65535).
void ClearPendingDirection(Hero& hero);
void UpdateHeroControl(Hero& hero);
bool SlowTimeActive();
std::int32_t SlowTimeRamp();
