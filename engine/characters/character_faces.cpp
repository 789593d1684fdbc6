// The faces and turns of a map character.
#include "engine/characters/character_faces.h"

#include <cstdlib>

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/map_character.h"
#include "engine/data/random_next.h"
#include "engine/map/map_arithmetic.h"

namespace {

// Every face and turn below goes through here, so a nonzero directionFixed blocks all of them and
// leaves idleCounter as it was. Any accepted face restarts idleCounter at 0.
void Face(MapCharacter& character, std::int32_t d)
{
    if (character.directionFixed != 0) {
        return;
    }
    character.direction = static_cast<std::int16_t>(d);
    character.idleCounter = 0;
}

// A diagonal face: the diagonal itself with diagonal graphics; otherwise `side` when the
// character faced `from` (the left diagonals give left only from right, the right ones right
// only from left), else the vertical.
void FaceDiagonal(MapCharacter& character, std::int32_t diagonal, std::int32_t side, std::int32_t from,
                  std::int32_t vertical)
{
    // Without diagonal graphics, FaceDownLeft on a character facing right gives left; facing up,
    // down or left, it gives down.
    if (character.eightDirGraphics != 0) {
        Face(character, diagonal);
    } else if (character.direction == from) {
        Face(character, side);
    } else {
        Face(character, vertical);
    }
}

}  // namespace

void FaceDown(MapCharacter& character) { Face(character, kFaceDown); }
void FaceLeft(MapCharacter& character) { Face(character, kFaceLeft); }
void FaceRight(MapCharacter& character) { Face(character, kFaceRight); }
void FaceUp(MapCharacter& character) { Face(character, kFaceUp); }

void FaceDownLeft(MapCharacter& character)
{
    FaceDiagonal(character, kFaceDownLeft, kFaceLeft, kFaceRight, kFaceDown);
}

void FaceDownRight(MapCharacter& character)
{
    FaceDiagonal(character, kFaceDownRight, kFaceRight, kFaceLeft, kFaceDown);
}

void FaceUpLeft(MapCharacter& character)
{
    FaceDiagonal(character, kFaceUpLeft, kFaceLeft, kFaceRight, kFaceUp);
}

void FaceUpRight(MapCharacter& character)
{
    FaceDiagonal(character, kFaceUpRight, kFaceRight, kFaceLeft, kFaceUp);
}

void FaceToward(MapCharacter& character, std::int32_t d)
{
    // A value that names none of the eight directions leaves the character as it is.
    switch (d) {
    case kFaceDown: FaceDown(character); break;
    case kFaceLeft: FaceLeft(character); break;
    case kFaceRight: FaceRight(character); break;
    case kFaceUp: FaceUp(character); break;
    case kFaceDownLeft: FaceDownLeft(character); break;
    case kFaceDownRight: FaceDownRight(character); break;
    case kFaceUpLeft: FaceUpLeft(character); break;
    case kFaceUpRight: FaceUpRight(character); break;
    default: break;
    }
}

void TurnRight(MapCharacter& character)
{
    // With diagonal graphics each case steps to the next of the eight in the order 2, 1, 4, 7, 8,
    // 9, 6, 3 and back to 2, and the diagonal calls give the diagonal itself. Any other value is
    // left as it is.
    if (character.eightDirGraphics != 0) {
        switch (character.direction) {
        case 2: FaceDownLeft(character); break;
        case 1: FaceLeft(character); break;
        case 4: FaceUpLeft(character); break;
        case 7: FaceUp(character); break;
        case 8: FaceUpRight(character); break;
        case 9: FaceRight(character); break;
        case 6: FaceDownRight(character); break;
        case 3: FaceDown(character); break;
        default: break;
        }
        return;
    }
    // Four directions step 2, 4, 8, 6 and back to 2. A character holding a diagonal value is not
    // turned.
    switch (character.direction) {
    case 2: FaceLeft(character); break;
    case 4: FaceUp(character); break;
    case 8: FaceRight(character); break;
    case 6: FaceDown(character); break;
    default: break;
    }
}

void TurnLeft(MapCharacter& character)
{
    // The reverse of TurnRight: 2, 3, 6, 9, 8, 7, 4, 1 with diagonal graphics, and 2, 6, 8, 4
    // without.
    if (character.eightDirGraphics != 0) {
        switch (character.direction) {
        case 2: FaceDownRight(character); break;
        case 3: FaceRight(character); break;
        case 6: FaceUpRight(character); break;
        case 9: FaceUp(character); break;
        case 8: FaceUpLeft(character); break;
        case 7: FaceLeft(character); break;
        case 4: FaceDownLeft(character); break;
        case 1: FaceDown(character); break;
        default: break;
        }
        return;
    }
    switch (character.direction) {
    case 2: FaceRight(character); break;
    case 6: FaceUp(character); break;
    case 8: FaceLeft(character); break;
    case 4: FaceDown(character); break;
    default: break;
    }
}

void TurnRandomSide(MapCharacter& character)
{
    // One random step is taken whichever side is chosen, so the random sequence moves the same way
    // either way; its lowest bit picks the side.
    if ((RandomNext(kRandomStep) & 1u) != 0) {
        TurnLeft(character);
    } else {
        TurnRight(character);
    }
}

void FaceRandom(const CurrentMap& map, MapCharacter& character)
{
    // An eight-direction map picks from the low three bits of one random step, and any other
    // setting from the low two. A character without diagonal graphics that draws a diagonal gets a
    // side or vertical face, as FaceDiagonal decides.
    if (map.links.settings.moveDirections == 8) {
        switch (RandomNext(kRandomStep) & 7u) {
        case 0: FaceUp(character); break;
        case 1: FaceRight(character); break;
        case 2: FaceLeft(character); break;
        case 3: FaceDown(character); break;
        case 4: FaceDownLeft(character); break;
        case 5: FaceDownRight(character); break;
        case 6: FaceUpLeft(character); break;
        default: FaceUpRight(character); break;
        }
        return;
    }
    switch (RandomNext(kRandomStep) & 3u) {
    case 0: FaceUp(character); break;
    case 1: FaceRight(character); break;
    case 2: FaceLeft(character); break;
    default: FaceDown(character); break;
    }
}

void FaceHero(const CurrentMap& map, MapCharacter& character)
{
    const std::optional<HeroOffset> offset = OffsetFromHero(map, character);
    if (!offset.has_value() || (offset->x == 0 && offset->y == 0)) {
        return;
    }
    const auto [hx, hy] = *offset;
    const std::int64_t ax = Abs64(hx);
    const std::int64_t ay = Abs64(hy);
    // A diagonal when both offsets are nonzero and neither is more than three times the other.
    // Example: hx -2, hy -5 gives ax 2 and ay 5, with 6 >= 5 and 2 <= 15, so FaceDownRight. hx -1,
    // hy -4 fails 3 >= 4, and with ax <= ay it faces down.
    if (ax >= 1 && ay >= 1 && 3 * ax >= ay && ax <= 3 * ay) {
        // hx <= 0: the hero is to the right; hy <= 0: below.
        if (hy <= 0) {
            hx <= 0 ? FaceDownRight(character) : FaceDownLeft(character);
        } else {
            hx <= 0 ? FaceUpRight(character) : FaceUpLeft(character);
        }
    } else if (ax <= ay) {
        hy <= 0 ? FaceDown(character) : FaceUp(character);
    } else {
        hx <= 0 ? FaceRight(character) : FaceLeft(character);
    }
}

void FaceAwayFromHero(const CurrentMap& map, MapCharacter& character)
{
    const std::optional<HeroOffset> offset = OffsetFromHero(map, character);
    if (!offset.has_value()) {
        return;
    }
    const auto [hx, hy] = *offset;
    // Only the four straight faces, with ties going vertical. A zero offset is not skipped as in
    // FaceHero: 0 <= 0 and hy <= 0, so the character faces up. Example: hx -3, hy 2 faces left,
    // away from a hero to the right.
    if (Abs64(hx) <= Abs64(hy)) {
        hy <= 0 ? FaceUp(character) : FaceDown(character);
    } else {
        hx <= 0 ? FaceLeft(character) : FaceRight(character);
    }
}
