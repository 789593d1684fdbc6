// Passability of a character's move, its steps, jumps and autonomous moves.
#include "engine/characters/character_moves.h"

#include <cmath>
#include <limits>

#include "engine/characters/character_faces.h"
#include "engine/characters/current_map.h"
#include "engine/characters/direction_offset.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_trail.h"
#include "engine/characters/map_character.h"
#include "engine/characters/passability.h"
#include "engine/data/random_next.h"
#include "engine/map/map_arithmetic.h"

namespace {

// Whether a 64-bit coordinate lies in the 32-bit range; QueryCell passes such values through
// unchanged.
bool FitsI32(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// A cell coordinate made fit for the 32-bit queries: as it is when it fits; on a looping axis
// taken modulo twice the length (which keeps both the chip and the parity the queries read).
// A coordinate that fits nowhere is outside a non-looping map and is held at the range's end.
std::int32_t QueryCell(std::int64_t v, bool loop, std::int64_t length)
{
    if (FitsI32(v)) {
        return static_cast<std::int32_t>(v);
    }
    // Example with a looping width of 20: v = 2^32 + 5 is taken modulo 40, giving 21.
    if (loop && length > 0) {
        return static_cast<std::int32_t>(WrapCell(v, 2 * length));
    }
    return Saturate32(v);
}

// Identity is by address, not by id, so only the mover object itself is skipped, even when another
// character shares its id.
bool IsCharacter(const MapCharacter* a, const MapCharacter& b)
{
    return a == &b;
}

// Step d: a solid map event other than the mover in the three cells round the target row.
bool BlockedByEvent(const CurrentMap& map, const MapCharacter& character, std::int64_t tx, std::int64_t ty)
{
    // Every map event is checked, the mover included, which is skipped by identity; pass-through
    // events never block.
    for (const MapEvent& event : map.events) {
        if (IsCharacter(&event, character) || event.passThrough != 0) {
            continue;
        }
        if (event.cellX < tx - 1 || event.cellX > tx + 1) {
            continue;
        }
        // Rows: the target row itself, or a tall event standing one row below it. With target (5,
        // 3), an event at (6, 3) counts, a tall one at (4, 4) counts, a short one at (5, 4) does
        // not.
        if (event.cellY != ty && !(event.tall != 0 && event.cellY == ty + 1)) {
            continue;
        }
        // A non-player is stopped by any such event; a player only by one with a chip name.
        if (character.isPlayer == 0 || !event.chipName.empty()) {
            return true;
        }
    }
    return false;
}

// Step e: the hero stops a non-player that shows a graphic.
bool BlockedByHero(const CurrentMap& map, const MapCharacter& character, std::int64_t tx, std::int64_t ty)
{
    // No block when there is no hero, the mover is the hero or a player, the mover shows no
    // graphic, or the hero passes through.
    const Hero* hero = map.links.hero;
    if (hero == nullptr || IsCharacter(hero, character) || character.isPlayer != 0 || character.chipName.empty() ||
        hero->passThrough != 0) {
        return false;
    }
    if (hero->cellX < tx - 1 || hero->cellX > tx + 1) {
        return false;
    }
    // Same column window as for events; rows: the hero on the target row, one row above it when
    // the mover is tall, or one row below it when the hero is tall.
    return hero->cellY == ty || (character.tall != 0 && hero->cellY == ty - 1) ||
           (hero->tall != 0 && hero->cellY == ty + 1);
}

// The cell moves by (dx, dy) cells; on a looping axis a script's cell far out wraps as a
// 32-bit sum would rather than overflowing.
void MoveCell(MapCharacter& character, std::int64_t dx, std::int64_t dy)
{
    // The sum is formed in 64 bits first so the addition itself cannot overflow before Wrap32
    // folds it back.
    character.cellX = Wrap32(static_cast<std::int64_t>(character.cellX) + dx);
    character.cellY = Wrap32(static_cast<std::int64_t>(character.cellY) + dy);
}

void NoteStep(CurrentMap& map, MapCharacter& character, std::int32_t d)
{
    NoteCharacterMoved(map, character);
    character.idleCounter = 0;
    // The trail gets the step only when the mover is the very object the hero link points at, not
    // any character flagged as a player.
    if (character.isPlayer != 0 && map.links.hero != nullptr && IsCharacter(map.links.hero, character)) {
        PushHeroTrail(*map.links.hero, d);
    }
}

void StepStraight(CurrentMap& map, MapCharacter& character, std::int32_t d, bool faceFirst)
{
    // Facing before the test lets a refused step still turn the character; the second FaceToward
    // covers faceFirst false, so a step made always faces its way.
    if (faceFirst) {
        FaceToward(character, d);
    }
    if (!CanMoveFrom(map, character, character.cellX, character.cellY, d)) {
        return;
    }
    FaceToward(character, d);
    const DirectionStep o = DirectionOffset(d);
    // The offset is scaled by the step length: stepLength 2 to the right moves cellX by 2; the
    // precise position catches up later in the update's walk step.
    MoveCell(character, o.dx * character.stepLength, o.dy * character.stepLength);
    NoteStep(map, character, d);
}

void StepDiagonal(CurrentMap& map, MapCharacter& character, std::int32_t d, bool faceFirst)
{
    if (faceFirst) {
        FaceToward(character, d);
    }
    const DirectionStep o = DirectionOffset(d);
    // The diagonal's two axis directions, e.g. down-left splits into down and left.
    const std::int32_t vertical = o.dy > 0 ? kFaceDown : kFaceUp;
    const std::int32_t horizontal = o.dx > 0 ? kFaceRight : kFaceLeft;
    const std::int64_t s = character.stepLength;
    const std::int64_t x = character.cellX;
    const std::int64_t y = character.cellY;
    // First route: the vertical leg from the start, then the horizontal leg from the cell that leg
    // reaches.
    const bool verticalFree = CanMoveFrom(map, character, x, y, vertical);
    bool horizontalFree = false;
    bool made = verticalFree && CanMoveFrom(map, character, x, y + o.dy * s, horizontal);
    if (!made) {
        // Second route, tried only when the first fails: horizontal from the start, then vertical
        // from (x + dx*s, y); horizontalFree stays false when the first route succeeded and is
        // only read below on failure.
        horizontalFree = CanMoveFrom(map, character, x, y, horizontal);
        made = horizontalFree && CanMoveFrom(map, character, x + o.dx * s, y, vertical);
    }
    if (made) {
        FaceToward(character, d);
        MoveCell(character, o.dx * s, o.dy * s);
        NoteStep(map, character, d);
        return;
    }
    // Without either slide flag a blocked diagonal does nothing; slideOnce is set by
    // StepTowardHero and cleared in the update's walk step.
    if (character.slideOnDiagonal == 0 && character.slideOnce == 0) {
        return;
    }
    // Sliding prefers the vertical axis and moves along that one only, still facing the diagonal,
    // while the trail gets the axis direction. Example: down-left with both routes blocked but the
    // cell below free moves one step down, faces down-left, and the trail gets down.
    if (verticalFree) {
        FaceToward(character, d);
        MoveCell(character, 0, o.dy * s);
        NoteStep(map, character, vertical);
    } else if (horizontalFree) {
        FaceToward(character, d);
        MoveCell(character, o.dx * s, 0);
        NoteStep(map, character, horizontal);
    }
}

// The four-direction rule toward (sign 1) or away from (sign -1) the hero, hx and hy the
// character's cell less the hero's.
void StepFourWays(CurrentMap& map, MapCharacter& character, std::int64_t hx, std::int64_t hy, bool toward)
{
    std::int64_t ax = Abs64(hx);
    std::int64_t ay = Abs64(hy);
    if (ax == ay) {
        // A tie is broken by parity: an odd number makes the vertical axis longer, an even one the
        // horizontal, so equal lengths never reach the comparison below.
        if ((RandomNext(kRandomStep) & 1u) != 0) {
            ay += 1;
        } else {
            ax += 1;
        }
    }
    // hx <= 0: the hero is to the right (or level); hy <= 0: below (or level).
    const std::int32_t vertical = (hy <= 0) == toward ? kFaceDown : kFaceUp;
    // Away from the hero the choices flip: with hx 2 and hy -1 (hero to the left and below) the
    // character tries right first, the longer axis, then up if that step is refused.
    const std::int32_t horizontal = (hx <= 0) == toward ? kFaceRight : kFaceLeft;
    // The longer axis goes first; the other is tried only when UpdateMovingFlag reports no
    // movement after it, and the horizontal one only when the hero is not in the same column.
    if (ax <= ay) {
        StepToward(map, character, vertical, true);
        if (!UpdateMovingFlag(map, character) && hx != 0) {
            StepToward(map, character, horizontal, true);
        }
    } else {
        // With the hero level (hy 0) the vertical step is tried too: down toward, up away.
        StepToward(map, character, horizontal, true);
        if (!UpdateMovingFlag(map, character)) {
            StepToward(map, character, vertical, true);
        }
    }
}

}  // namespace

bool CanMoveFrom(const CurrentMap& map, const MapCharacter& character, std::int64_t x, std::int64_t y, std::int32_t d)
{
    const std::int64_t width = GetMapWidth(map);
    const std::int64_t height = GetMapHeight(map);
    const std::int64_t s = character.stepLength;
    const DirectionStep o = DirectionOffset(d);
    std::int64_t tx = x + o.dx * s;
    std::int64_t ty = y + o.dy * s;
    const std::int32_t startX = QueryCell(x, map.loopX != 0, width);
    const std::int32_t startY = QueryCell(y, map.loopY != 0, height);
    for (int pass = 0; pass < 2; ++pass) {
        // The range is tested on the raw target before any wrapping; the second pass tests the
        // cell above the target the same way.
        if (!IsCellInRange(map, tx, ty)) {
            return false;
        }
        // On a looping axis the target is folded modulo twice the length.
        if (map.loopX != 0 && width > 0) {
            tx = WrapCell(tx, 2 * width);
        }
        if (map.loopY != 0 && height > 0) {
            ty = WrapCell(ty, 2 * height);
        }
        // A pass-through character needs only the range test.
        if (character.passThrough != 0) {
            return true;
        }
        // Both sides of the move: leaving the start in direction d (with the mover's id) and
        // entering the target from the opposite side 10 - d (with -1); a step right, 6, enters the
        // target through its side 4. On the second pass the start is the same, so the leaving side
        // is tested again.
        if (!IsMovePassable(map, startX, startY, d, character.id) ||
            !IsMovePassable(map, QueryCell(tx, map.loopX != 0, width), QueryCell(ty, map.loopY != 0, height), 10 - d,
                            -1)) {
            return false;
        }
        if (BlockedByEvent(map, character, tx, ty) || BlockedByHero(map, character, tx, ty)) {
            return false;
        }
        // Only a tall character stepping exactly one cell gets a second pass. Example: tall at (5,
        // 5) stepping right tests (6, 5) and then (6, 4).
        if (pass == 1 || s != 1 || character.tall == 0) {
            return true;
        }
        // A tall character stepping one cell also needs the cell above its target.
        ty -= 1;
    }
    return true;
}

void StepDown(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepStraight(map, character, kFaceDown, faceFirst);
}

void StepLeft(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepStraight(map, character, kFaceLeft, faceFirst);
}

void StepRight(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepStraight(map, character, kFaceRight, faceFirst);
}

void StepUp(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepStraight(map, character, kFaceUp, faceFirst);
}

void StepDownLeft(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepDiagonal(map, character, kFaceDownLeft, faceFirst);
}

void StepDownRight(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepDiagonal(map, character, kFaceDownRight, faceFirst);
}

void StepUpLeft(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepDiagonal(map, character, kFaceUpLeft, faceFirst);
}

void StepUpRight(CurrentMap& map, MapCharacter& character, bool faceFirst)
{
    StepDiagonal(map, character, kFaceUpRight, faceFirst);
}

void StepToward(CurrentMap& map, MapCharacter& character, std::int32_t d, bool faceFirst)
{
    switch (d) {
    case kFaceDown:
    case kFaceLeft:
    case kFaceRight:
    case kFaceUp: StepStraight(map, character, d, faceFirst); break;
    case kFaceDownLeft:
    case kFaceDownRight:
    case kFaceUpLeft:
    case kFaceUpRight: StepDiagonal(map, character, d, faceFirst); break;
    default: break;
    }
}

void StepRandom(CurrentMap& map, MapCharacter& character)
{
    // The straight four come first, so a random number taken modulo 4 picks only them.
    static constexpr std::int32_t kEight[8] = {kFaceDown,     kFaceLeft,      kFaceRight, kFaceUp,
                                               kFaceDownLeft, kFaceDownRight, kFaceUpLeft, kFaceUpRight};
    // Any setting but 4 or 8 does nothing and draws no random number.
    const std::int32_t setting = map.links.settings.moveDirections;
    if (setting == 8) {
        StepToward(map, character, kEight[RandomNext(kRandomStep) % 8u], false);
    } else if (setting == 4) {
        StepToward(map, character, kEight[RandomNext(kRandomStep) % 4u], false);
    }
}

void StepTowardHero(CurrentMap& map, MapCharacter& character)
{
    const std::optional<HeroOffset> offset = OffsetFromHero(map, character);
    // No hero, or already on the hero's cell: nothing.
    if (!offset.has_value() || (offset->x == 0 && offset->y == 0)) {
        return;
    }
    const auto [hx, hy] = *offset;
    if (map.links.settings.moveDirections != 8) {
        StepFourWays(map, character, hx, hy, true);
        return;
    }
    // Arms the diagonal slide, so a blocked diagonal still moves along one axis; the flag stays
    // set after this call until the walk step clears it.
    character.slideOnce = 1;
    if (hx != 0 && hy != 0) {
        // hx and hy are the character's cell less the hero's; with hx -2 and hy 3 the hero is to
        // the right and above, so up-right.
        const std::int32_t d = hy <= 0 ? (hx <= 0 ? kFaceDownRight : kFaceDownLeft)
                                       : (hx <= 0 ? kFaceUpRight : kFaceUpLeft);
        StepToward(map, character, d, true);
    } else if (hx != 0) {
        StepToward(map, character, hx <= 0 ? kFaceRight : kFaceLeft, true);
    } else {
        StepToward(map, character, hy <= 0 ? kFaceDown : kFaceUp, true);
    }
}

void StepAwayFromHero(CurrentMap& map, MapCharacter& character)
{
    const std::optional<HeroOffset> offset = OffsetFromHero(map, character);
    if (!offset.has_value() || (offset->x == 0 && offset->y == 0)) {
        return;
    }
    // Always the four-way rule, whatever the move setting, and the slide is not armed.
    StepFourWays(map, character, offset->x, offset->y, false);
}

void StepForward(CurrentMap& map, MapCharacter& character)
{
    // A direction outside 1 to 4 and 6 to 9 leaves StepToward doing nothing.
    StepToward(map, character, character.direction, false);
}

void StepBackward(CurrentMap& map, MapCharacter& character)
{
    const std::int32_t d = character.direction;
    if (d < 1 || d > 9 || d == 5) {
        return;
    }
    // Holding the direction fixed for the step keeps the FaceToward inside it from turning; the
    // previous setting is restored after. Facing up (8), the character steps down (2) and still
    // faces up.
    const std::uint8_t fixed = character.directionFixed;
    character.directionFixed = 1;
    StepToward(map, character, 10 - d, false);
    character.directionFixed = fixed;
}

void JumpBy(CurrentMap& map, MapCharacter& character, std::int32_t hx, std::int32_t hy)
{
    const bool inPlace = hx == 0 && hy == 0;
    // Targets are formed in 64 bits so a far jump does not overflow before the test.
    std::int64_t tx = static_cast<std::int64_t>(character.cellX) + hx;
    std::int64_t ty = static_cast<std::int64_t>(character.cellY) + hy;
    if (!inPlace) {
        // Route arguments are any 32-bit number: the axes are compared in 64 bits.
        if (Abs64(hx) <= Abs64(hy)) {
            // Vertical wins a tie, and zero counts as down or right. The turn happens before the
            // test, so a refused jump still faces its way.
            hy >= 0 ? FaceDown(character) : FaceUp(character);
        } else {
            hx >= 0 ? FaceRight(character) : FaceLeft(character);
        }
        // A target outside the map is refused before the jump's length is looked at.
        if (!CanMoveFrom(map, character, tx, ty, 0)) {
            return;
        }
    }
    // An in-place jump skips the test and lands on its own cell.
    ResetCharacterMotion(character);
    // A non-looping target has already passed the range test; a looping one may be folded modulo
    // twice the map's length.
    character.cellX = QueryCell(tx, map.loopX != 0, GetMapWidth(map));
    character.cellY = QueryCell(ty, map.loopY != 0, GetMapHeight(map));
    NoteCharacterMoved(map, character);
    const double length = std::sqrt(static_cast<double>(hx) * hx + static_cast<double>(hy) * hy);
    // Example: a jump by (3, 4) has length 5; with moveSpeed 4 the half is 16 and the jump counter
    // starts at 32. In place the half is 15 - moveSpeed.
    const std::int64_t half = static_cast<std::int64_t>(length) + 15 - character.moveSpeed;
    // Held so that the whole jump, twice the half, stays a 32-bit count.
    const std::int64_t bound = std::numeric_limits<std::int32_t>::max() / 2;
    character.jumpHalf = static_cast<std::int32_t>(half > bound ? bound : (half < -bound ? -bound : half));
    character.jumpCounter = 2 * character.jumpHalf;
    character.idleCounter = 0;
}

void MoveRandomly(CurrentMap& map, MapCharacter& character)
{
    // r is 0 to 5: four values step randomly, one steps forward, one restarts the idle count, so
    // the character waits another full interval before StepMovement lets its move type act again.
    const std::uint32_t r = RandomNext(kRandomStep) % 6u;
    if (r < 4) {
        StepRandom(map, character);
    } else if (r == 4) {
        StepForward(map, character);
    } else {
        character.idleCounter = 0;
    }
}

void MoveTowardHeroLoosely(CurrentMap& map, MapCharacter& character)
{
    if (const std::optional<HeroOffset> offset = OffsetFromHero(map, character); offset.has_value()) {
        // The two axis distances are summed: an offset of (12, 7) is near, (12, 8) is not.
        if (Abs64(offset->x) + Abs64(offset->y) < 20) {
            const std::uint32_t r = RandomNext(kRandomStep) % 6u;
            if (r < 4) {
                StepTowardHero(map, character);
            } else if (r == 4) {
                StepRandom(map, character);
            } else {
                StepForward(map, character);
            }
            return;
        }
    }
    // No hero, or too far: a random step.
    StepRandom(map, character);
}
