// Stand-in for the hero's placement, motion and control until the map characters and the hero
// control exist: placing keeps the cell, the control does nothing and slow time is never on.
// The map characters and the hero control replace it.
#pragma once

#include <cstdint>

class Hero;

void PlaceHero(std::int32_t x, std::int32_t y);
void ResetCharacterMotion(Hero& hero);
void ApplyMapCharacterSettings(Hero& hero);
void UpdateHeroControl(Hero& hero);
bool SlowTimeActive();
std::int32_t SlowTimeRamp();
