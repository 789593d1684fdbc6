// Stand-in for the hero's placement, motion and control until the game holds a current map:
// placing keeps the cell and the control does nothing (so the time gauge, and slow time with
// it, never runs). The current map in the game replaces it with the hero's own (engine/map/hero.h,
// hero_control.h).
#pragma once

#include <cstdint>

class Hero;

void PlaceHero(std::int32_t x, std::int32_t y);
void ResetCharacterMotion(Hero& hero);
void ApplyMapCharacterSettings(Hero& hero);
void UpdateHeroControl(Hero& hero);
