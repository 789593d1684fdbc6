// The per-frame update of a map character.
#include "engine/characters/character_update.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/characters/animation_intervals.h"
#include "engine/characters/character_moves.h"
#include "engine/characters/character_placement.h"
#include "engine/characters/current_map.h"
#include "engine/characters/map_character.h"
#include "engine/characters/map_scroll.h"
#include "engine/characters/move_route.h"
#include "engine/characters/player_free_motion.h"
#include "engine/characters/timed_effects.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/map/map_arithmetic.h"

namespace {

// Caps the walk shift at 2^30 units per frame.
constexpr int kMaxWalkExponent = 30;

bool EventRuns(const CurrentMap& map)
{
    return IsInterpreterBusy(map.links.mainInterpreter);
}

// Game mode 1 doubles walks and jumps while no event runs (a character at speed 0 stays slow).
bool RunsDoubled(const CurrentMap& map, const MapCharacter& character)
{
    return !EventRuns(map) && map.links.mainInterpreter.gameMode == 1 && character.moveSpeed != 0;
}

std::int64_t FrameFactor(const CurrentMap& map)
{
    return map.links.words.frameFactor;
}

void AddIdle(MapCharacter& character, std::int64_t frames)
{
    // Saturates rather than wrapping, so a long idle stays positive.
    character.idleCounter = Saturate32(static_cast<std::int64_t>(character.idleCounter) + frames);
}

void JumpStep(CurrentMap& map, MapCharacter& character)
{
    // Frames gone this update, doubled in game mode 1 while no event runs.
    const std::int64_t d = FrameFactor(map) * (RunsDoubled(map, character) ? 2 : 1);
    std::int64_t counter = static_cast<std::int64_t>(character.jumpCounter) - d;
    // The jump ends when the counter drops below 1: it is held at 0 and the stepped flag marks the
    // landing.
    if (counter < 1) {
        counter = 0;
        character.stepped = 1;
    }
    character.jumpCounter = static_cast<std::int32_t>(counter);
    const std::int64_t targetX = CellToPrecise(map, character.cellX);
    const std::int64_t targetY = CellToPrecise(map, character.cellY);
    // Each update closes 1/(counter + 1) of the remaining distance, so counter 0 lands exactly on
    // the cell. Example: from 0 toward 640 with counter 3 the position becomes 640 / 4 = 160.
    character.preciseX = static_cast<std::int32_t>((character.preciseX * counter + targetX) / (counter + 1));
    character.preciseY = static_cast<std::int32_t>((character.preciseY * counter + targetY) / (counter + 1));
}

// Moves `value` by at most `step` toward `target`, never past it.
std::int32_t Approach(std::int32_t value, std::int32_t target, std::int64_t step)
{
    if (value < target) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(value) + step, target));
    }
    if (value > target) {
        return static_cast<std::int32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(value) - step, target));
    }
    return value;
}

void WalkStep(CurrentMap& map, MapCharacter& character)
{
    // Both axes move independently by the same amount, each stopping on its target.
    const std::int64_t v = WalkStepUnits(map, character);
    const std::int32_t targetX = CellToPrecise(map, character.cellX);
    const std::int32_t targetY = CellToPrecise(map, character.cellY);
    character.preciseY = Approach(character.preciseY, targetY, v);
    character.preciseX = Approach(character.preciseX, targetX, v);
    // The slide armed by StepTowardHero is dropped here only when x is still above its target
    // while y has arrived.
    if (character.preciseX > targetX && character.preciseY == targetY) {
        character.slideOnce = 0;
    }
    const double f = static_cast<double>(FrameFactor(map));
    // The walk animation runs at the frame rate, the step animation at three quarters of it.
    if (character.walkAnim != 0) {
        character.animTimer += f;
    } else if (character.stepAnim != 0) {
        character.animTimer += 0.75 * f;
    }
}

void IdleStep(CurrentMap& map, MapCharacter& character)
{
    const double f = static_cast<double>(FrameFactor(map));
    // Without a step animation the timer runs only while the pattern is off the rest pattern,
    // letting StepPattern bring it back.
    if (character.stepAnim != 0) {
        character.animTimer += 0.75 * f;
    } else if (character.pattern != character.restPattern) {
        character.animTimer += f;
    }
    // The idle count grows when not frozen, or when frozen but halted by an event.
    if (character.frozen == 0 || character.haltedByEvent != 0) {
        AddIdle(character, FrameFactor(map));
    }
}

std::int32_t PatternInterval(CurrentMap& map, const MapCharacter& character)
{
    // The run's own intervals when there are any, otherwise the ones settled from the pattern
    // setting.
    if (AnimationIntervals* run = map.links.animationIntervals) {
        return AnimationInterval(*run, character.animSpeed);
    }
    return AnimationInterval(SettledAnimationIntervals(map.links.settings.patterns), character.animSpeed);
}

void StepPattern(CurrentMap& map, MapCharacter& character)
{
    // The pattern advances only once the timer is strictly past the interval.
    if (!(character.animTimer > PatternInterval(map, character))) {
        return;
    }
    // An idle non-player without a step animation snaps back to the rest pattern.
    if (character.isPlayer == 0 && character.stepAnim == 0 && character.idleCounter > 0) {
        character.pattern = character.restPattern;
        character.animCycle = 0;
    } else if (map.links.settings.patterns == 3) {
        // Three patterns: cycles 1, 2, 3, 0 give base + 1, base, base - 1, base.
        const std::int32_t cycle = static_cast<std::int32_t>(WrapCell(character.animCycle + 1, 4));
        character.animCycle = static_cast<std::int16_t>(cycle);
        character.pattern =
            static_cast<std::int16_t>(cycle < 2 ? character.patternBase + cycle : character.patternBase - (cycle - 2));
    } else if (map.links.settings.patterns == 5) {
        const std::int32_t cycle = static_cast<std::int32_t>(WrapCell(character.animCycle + 1, 8));
        character.animCycle = static_cast<std::int16_t>(cycle);
        // Five patterns: cycles 0 to 7 give offsets 0, 1, 2, 1, 0, -1, -2, -1.
        const std::int32_t offset = cycle >= 5 ? std::abs(6 - cycle) - 2 : 2 - std::abs(2 - cycle);
        character.pattern = static_cast<std::int16_t>(character.patternBase + offset);
    }
    // Reset whichever branch ran, including a pattern setting other than 3 or 5.
    character.animTimer = 0.0;
}

// A character that walked off a looping map's side comes back from the other; the player's
// view moves with it by twice the map's length when it went past twice the length or below 0.
void WrapLoopingMap(CurrentMap& map, MapCharacter& character)
{
    const std::int64_t width = GetMapWidth(map);
    const std::int64_t height = GetMapHeight(map);
    // Twice the map's width in precise units, held in 32 bits.
    const std::int32_t span = Saturate32(2 * std::max<std::int64_t>(width, 0) * CellUnits(map));
    bool wrapped = false;
    // Only once the walk has reached the cell: the precise position must equal the cell's.
    if (map.loopX != 0 && width > 0 && (character.cellX < 0 || character.cellX >= width) &&
        character.preciseX == CellToPrecise(map, character.cellX)) {
        if (character.isPlayer != 0) {
            // The view moves only past twice the width or below 0; a cell between the width and
            // twice it wraps without scrolling.
            if (character.cellX >= 2 * width) {
                ScrollLeft(map, span);
            } else if (character.cellX < 0) {
                ScrollRight(map, span);
            }
        }
        // Example, width 20: cell -1 becomes 19 and cell 25 becomes 5; the precise position jumps
        // to the new cell.
        character.cellX = static_cast<std::int32_t>(WrapCell(static_cast<std::int64_t>(character.cellX) + 2 * width, width));
        character.preciseX = CellToPrecise(map, character.cellX);
        wrapped = true;
    }
    const std::int32_t spanY = Saturate32(2 * std::max<std::int64_t>(height, 0) * CellUnits(map));
    if (map.loopY != 0 && height > 0 && (character.cellY < 0 || character.cellY >= height) &&
        character.preciseY == CellToPrecise(map, character.cellY)) {
        if (character.isPlayer != 0) {
            if (character.cellY >= 2 * height) {
                ScrollUp(map, spanY);
            } else if (character.cellY < 0) {
                ScrollDown(map, spanY);
            }
        }
        character.cellY = static_cast<std::int32_t>(WrapCell(static_cast<std::int64_t>(character.cellY) + 2 * height, height));
        character.preciseY = CellToPrecise(map, character.cellY);
        wrapped = true;
    }
    if (wrapped) {
        // One notice even when both axes wrapped.
        NoteCharacterMoved(map, character);
    }
}

void StepMovement(CurrentMap& map, MapCharacter& character)
{
    // Each wait frame consumes one update and stops everything else in the movement step.
    if (character.waitFrames >= 1) {
        character.waitFrames -= 1;
        return;
    }
    // A forced route runs regardless of freeze, halt and idle count, and skips the loop wrap this
    // update.
    if (character.routeForced != 0) {
        RunMoveRouteStep(map, character);
        return;
    }
    // Frozen or halted: no move and no loop wrap.
    if (character.frozen != 0 || character.haltedByEvent != 0) {
        return;
    }
    const MainInterpreter& main = map.links.mainInterpreter;
    const std::int64_t interval = character.moveInterval;
    // The idle count must exceed interval² x 20, in 64 bits: interval 3 needs more than 180. While
    // an event runs, only allowMovement lets the move type act.
    if ((!EventRuns(map) || main.allowMovement != 0) && character.idleCounter > interval * interval * 20) {
        switch (character.moveType) {
        case 1: RunMoveRouteStep(map, character); break;
        case 2: MoveRandomly(map, character); break;
        case 3: MoveTowardHeroLoosely(map, character); break;
        default: break;
        }
    }
    // The wrap runs on every update that gets this far, whether or not the move type acted.
    WrapLoopingMap(map, character);
}

}  // namespace

std::int64_t WalkStepUnits(const CurrentMap& map, const MapCharacter& character)
{
    // The speed comes from map files and route commands: the shift never overflows nor goes
    // negative, and faster speeds walk as speed 26 does.
    const int exponent = std::clamp<int>(character.moveSpeed + 4, 0, kMaxWalkExponent);
    // Example: speed 4 gives 2^8 = 256 units per frame; with a frame factor of 2 in doubled mode,
    // 1024. Speed -4 or below gives 1.
    return (std::int64_t{1} << exponent) * FrameFactor(map) * (RunsDoubled(map, character) ? 2 : 1);
}

void UpdateCharacter(CurrentMap& map, MapCharacter& character)
{
    // Cleared each update; JumpStep sets it on landing.
    character.stepped = 0;
    // Settled before PatternInterval reads the intervals below.
    if (AnimationIntervals* run = map.links.animationIntervals) {
        SettleAnimationIntervals(*run, map.links.settings.patterns);
    }
    UpdateTimedEffects(map, character);
    // A jump takes precedence over walking. A player never takes WalkStep: it goes to IdleStep
    // here and then gets UpdatePlayerFreeMotion.
    if (IsJumping(character)) {
        JumpStep(map, character);
    } else if (UpdateMovingFlag(map, character) && character.isPlayer == 0) {
        WalkStep(map, character);
    } else {
        IdleStep(map, character);
    }
    if (character.isPlayer != 0) {
        UpdatePlayerFreeMotion(map, character);
    }
    // Pattern after motion so this update's timer additions count.
    StepPattern(map, character);
    // Movement last: a step chosen here changes only the cell, and the walk toward it starts next
    // update.
    StepMovement(map, character);
}
