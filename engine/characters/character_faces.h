// Which way a character looks: the eight faces, the turns, the random face and the faces
// toward and away from the hero. Every face and turn goes through the eight faces, so a
// character whose direction is fixed keeps it through all of them. Route commands, steps and
// the halt for an event use them.
#pragma once

#include <cstdint>

class CurrentMap;
class MapCharacter;

// Unless the direction is fixed: that direction, and the idle count starts over.
void FaceDown(MapCharacter& character);
void FaceLeft(MapCharacter& character);
void FaceRight(MapCharacter& character);
void FaceUp(MapCharacter& character);
// The diagonal when the character has diagonal graphics; otherwise the side it faced when that
// was the diagonal's side (left for the left diagonals when it faced right, right for the right
// ones when it faced left), else down or up.
void FaceDownLeft(MapCharacter& character);
void FaceDownRight(MapCharacter& character);
void FaceUpLeft(MapCharacter& character);
void FaceUpRight(MapCharacter& character);
// The face of numpad direction d; nothing for 0, 5 and numbers outside 1 to 9.
void FaceToward(MapCharacter& character, std::int32_t d);

// A quarter turn (an eighth with diagonal graphics) clockwise, counter-clockwise; a direction
// outside the turn's circle stays.
void TurnRight(MapCharacter& character);
void TurnLeft(MapCharacter& character);
// Left on an odd random number, right on an even one.
void TurnRandomSide(MapCharacter& character);
// A random face: of eight with the eight-direction move setting, else of four.
void FaceRandom(const CurrentMap& map, MapCharacter& character);
// Toward the hero: the diagonal when neither axis is more than three times the other, else the
// longer axis (vertical on a tie); nothing on the hero's cell or without a hero.
void FaceHero(const CurrentMap& map, MapCharacter& character);
// Away from the hero along the longer axis (vertical on a tie); nothing without a hero.
void FaceAwayFromHero(const CurrentMap& map, MapCharacter& character);
