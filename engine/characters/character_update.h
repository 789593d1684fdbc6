// A map character's frame: its timed effects, the jump, the walk toward its cell or the idle
// count, the player's free motion, the walking pattern, the route or autonomous move that is
// due, and the wrap of a looping map. The current map runs it for every map event, the hero
// control for the hero.
#pragma once

#include <cstdint>

class CurrentMap;
class MapCharacter;

void UpdateCharacter(CurrentMap& map, MapCharacter& character);

// The walk's speed in 1/64 pixel per frame: 2^(moveSpeed + 4) x F, the exponent held in 0 to
// 30, doubled while no event runs in game mode 1 for a character that is not at speed 0.
std::int64_t WalkStepUnits(const CurrentMap& map, const MapCharacter& character);
