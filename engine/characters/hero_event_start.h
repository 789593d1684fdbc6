// The hero's start of nearby map events: touch events whose sprite stands close to the hero's
// on the screen are asked to start once per approach; events with the route's flag 6 show the
// lock-on mark while the hero is near and start when the player confirms. The hero control
// calls it once per frame.
#pragma once

class CurrentMap;
class Hero;

// Clears every event's near mark; with an event running nothing more (false). Else the map's
// near-event word is cleared and set again by a flagged event in reach. `confirm` is the
// input's confirm press of this frame. True when a start was asked.
bool CheckHeroEventStart(CurrentMap& map, const Hero& hero, bool confirm);
