// The hero: the player's map character with its followers and the pull vector of the launch
// control; its placement on a map, the view centred on it, its steps that bump into events, and
// its save segment. One live instance per game cycle; part of every saved game state.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/characters/map_character.h"

class CurrentMap;
class SaveBuffer;
struct MapSettings;

inline constexpr int kFollowerCount = 5;

class Hero : public MapCharacter {
public:
    std::uint8_t trailPaused = 0;
    std::int32_t pausedDirection = 0;
    std::vector<MapCharacter> followers = std::vector<MapCharacter>(kFollowerCount);
    std::int32_t pairA = 0, pairB = 0;  // the pull vector (x, y); scripts write it through 75, 76
};

// A new game's hero: a fresh character under the project's settings, the player, sliding along
// walls on diagonal steps, no graphic, the shadow number `shadowValue` (its low byte), an empty
// trail and five followers that pass through everything and ignore the map.
void ConstructHero(Hero& hero, const MapSettings& settings, std::int32_t shadowValue);

// The hero's save segment: its character segment, the follower count and each follower's
// segment, the trail's pause and pushed flags, the trail. Save: false (the buffer's overflow
// flag set) when it cannot be written.
bool SaveHero(const Hero& hero, SaveBuffer& buffer);
// Load: each character read stands on its cell of `map`. False, with the buffer's overflow
// flag, when the data ends early or a count claims more items than the bytes left can hold
// (nothing is then allocated for them); the fields read so far stay.
bool LoadHero(Hero& hero, SaveBuffer& buffer, const CurrentMap& map);

// Puts the hero on cell (x, y) of a map just entered: 7 pixels below the cell's top, still,
// with the view centred on it.
void PlaceHero(CurrentMap& map, Hero& hero, std::int32_t x, std::int32_t y);
// Stops the hero and centres the view on cell (x, y): freely on a looping axis, else held
// inside the map (at 0 when the map is smaller than the screen).
void ScrollToHero(CurrentMap& map, Hero& hero, std::int32_t x, std::int32_t y);
// The party's reset: every follower on the hero's cell and position, and a trail of 100 empty
// steps.
void ResetFollowers(Hero& hero);

// Where a character stands seen from the hero: its cell less the hero's, in 64 bits (cells may
// come from scripts).
struct HeroOffset {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
// The offset of `character` from the map's hero; none when the map has no hero.
std::optional<HeroOffset> OffsetFromHero(const CurrentMap& map, const MapCharacter& character);

// Whether the hero (or a follower) may step from (x, y) in numpad direction d: a follower
// always; never outside the map; always while the left mouse button is held (`dragging`);
// otherwise as any character.
bool CanHeroMoveFrom(const CurrentMap& map, const MapCharacter& character, std::int64_t x, std::int64_t y,
                     std::int32_t d, bool dragging);
// Asks every solid touch event (trigger 3 or 4, not jumping) standing beside cell (x, y) to
// start: its x within one cell, its row y (a tall event also y + 1, a tall hero also y - 1).
// Nothing while the main interpreter runs an event. True when one was asked.
bool TouchEventsAt(CurrentMap& map, const Hero& hero, std::int64_t x, std::int64_t y);
// The hero's step in numpad direction d (1-4, 6-9): when the step is refused, the events at the
// target cell are touched first (a tall hero stepping one cell up touches the row above); then
// the character's own step.
void HeroStep(CurrentMap& map, Hero& hero, std::int32_t d, bool faceFirst, bool dragging);
inline void HeroStepDown(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceDown, faceFirst, dragging); }
inline void HeroStepLeft(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceLeft, faceFirst, dragging); }
inline void HeroStepRight(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceRight, faceFirst, dragging); }
inline void HeroStepUp(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceUp, faceFirst, dragging); }
inline void HeroStepDownLeft(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceDownLeft, faceFirst, dragging); }
inline void HeroStepDownRight(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceDownRight, faceFirst, dragging); }
inline void HeroStepUpLeft(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceUpLeft, faceFirst, dragging); }
inline void HeroStepUpRight(CurrentMap& m, Hero& h, bool faceFirst, bool dragging) { HeroStep(m, h, kFaceUpRight, faceFirst, dragging); }
