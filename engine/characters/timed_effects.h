// The player's timed effects: homing sparks that fly toward the pushed hero and launch marks,
// kept as triples (code, x, y) in the character's effect list. The hero control adds them,
// the character update steps them once a frame and the sprites draw them.
#pragma once

class CurrentMap;
class MapCharacter;

// One frame of every triple. A spark (code 10000 up to 20000) ages by one, flies a third of
// the way to the point the charged pull and the hero's speed give, takes its radius from the
// pull and the closeness, and goes when it reaches the character or turns 30; a launch mark
// (2000000 up to 3000000) ages by one and goes at 30.
void UpdateTimedEffects(CurrentMap& map, MapCharacter& character);
