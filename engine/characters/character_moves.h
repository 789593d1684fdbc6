// A map character's moves from cell to cell: the passability test of a move, the steps in
// eight directions with their diagonal fallbacks, the random and hero-seeking steps, forward
// and backward, the jump, and the autonomous moves of the move types. A step changes the cell;
// the precise position follows in the character update.
#pragma once

#include <cstdint>

class CurrentMap;
class MapCharacter;

// Whether `character` may move from cell (x, y) in numpad direction d (0: the cell itself):
// the target and, for a tall character stepping one cell, the cell above it must be inside
// the map and passable both ways, with no other solid map event in the three cells round it
// (a player is only stopped by one with a graphic) and, for a non-player with a graphic, not
// the hero. A looping axis takes the target modulo twice its length.
bool CanMoveFrom(const CurrentMap& map, const MapCharacter& character, std::int64_t x, std::int64_t y,
                 std::int32_t d);

// A step of stepLength cells. With faceFirst the character faces that way even when the step
// then fails. A step made faces its way, starts the idle count over and, for the hero, goes
// into the follower trail.
void StepDown(CurrentMap& map, MapCharacter& character, bool faceFirst);
void StepLeft(CurrentMap& map, MapCharacter& character, bool faceFirst);
void StepRight(CurrentMap& map, MapCharacter& character, bool faceFirst);
void StepUp(CurrentMap& map, MapCharacter& character, bool faceFirst);
// Diagonal steps: vertical then horizontal, else horizontal then vertical; when both are
// blocked and the character slides, one axis alone (vertical first), facing the diagonal.
void StepDownLeft(CurrentMap& map, MapCharacter& character, bool faceFirst);
void StepDownRight(CurrentMap& map, MapCharacter& character, bool faceFirst);
void StepUpLeft(CurrentMap& map, MapCharacter& character, bool faceFirst);
void StepUpRight(CurrentMap& map, MapCharacter& character, bool faceFirst);
// The step of numpad direction d (1 to 4, 6 to 9); nothing for others.
void StepToward(CurrentMap& map, MapCharacter& character, std::int32_t d, bool faceFirst);

// A random step of eight (move setting 8) or four (setting 4) directions; nothing otherwise.
void StepRandom(CurrentMap& map, MapCharacter& character);
// A step toward the hero, facing first: diagonal or straight with eight directions (and the
// diagonal fallback for this approach); with four, the longer axis first (a tie broken by a
// random number's parity), the other when that step is blocked.
void StepTowardHero(CurrentMap& map, MapCharacter& character);
// The four-direction rule of StepTowardHero, away from the hero.
void StepAwayFromHero(CurrentMap& map, MapCharacter& character);
// A step the way the character faces, without turning first.
void StepForward(CurrentMap& map, MapCharacter& character);
// A step the opposite way, facing as it was.
void StepBackward(CurrentMap& map, MapCharacter& character);
// A jump by (hx, hy) cells: the character faces along the longer axis, then, unless the jump
// is in place, the target must be a cell it may stand on. The jump lasts
// 2 x (trunc(length) + 15 - moveSpeed) frames.
void JumpBy(CurrentMap& map, MapCharacter& character, std::int32_t hx, std::int32_t hy);

// Move type 2: a random step (4 in 6), a step forward (1 in 6) or a pause (1 in 6).
void MoveRandomly(CurrentMap& map, MapCharacter& character);
// Move type 3: near the hero (fewer than 20 cells by both axes), toward it 4 in 6, else a
// random step or a step forward; farther away a random step.
void MoveTowardHeroLoosely(CurrentMap& map, MapCharacter& character);
