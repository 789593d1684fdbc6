// Running move routes.
#include "engine/characters/move_route.h"

#include <utility>

#include "engine/characters/character_faces.h"
#include "engine/characters/character_moves.h"
#include "engine/characters/current_map.h"
#include "engine/characters/map_character.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/variable_store.h"
#include "engine/map/map_arithmetic.h"

namespace {

// Bits of a route's setting5: this one makes RunMoveRouteStep restart at index 0 when the end is
// reached.
constexpr std::uint8_t kRouteRepeats = 0x01;
// With this bit set, a movement that could not be made is passed over instead of tried again.
constexpr std::uint8_t kRouteSkipsBlockedSteps = 0x02;
// Codes from here on are settings; RunMoveRouteStep runs them and goes on to the next command in
// the same call.
constexpr std::uint8_t kFirstSettingCode = 28;
constexpr int kSoundKindEffect = 2;
constexpr int kSystemCharacterGraphicType = 8;

// The 16-bit fields keep the low 16 bits of a route's 32-bit argument.
std::int16_t Low16(std::int32_t v)
{
    // Example: 70000 (0x11170) keeps 0x1170 = 4464, 40000 becomes -25536, and -1 stays -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

// Handles movement codes 0 to 7 and 16 to 21; any other code does nothing here.
void RunMovement(CurrentMap& map, MapCharacter& character, const RouteCommand& command)
{
    switch (command.code) {
    case 0: StepDown(map, character, true); break;
    case 1: StepLeft(map, character, true); break;
    case 2: StepRight(map, character, true); break;
    case 3: StepUp(map, character, true); break;
    case 4: StepDownLeft(map, character, true); break;
    case 5: StepDownRight(map, character, true); break;
    case 6: StepUpLeft(map, character, true); break;
    case 7: StepUpRight(map, character, true); break;
    case 16: StepRandom(map, character); break;
    case 17: StepTowardHero(map, character); break;
    case 18: StepAwayFromHero(map, character); break;
    case 19: StepForward(map, character); break;
    case 20: StepBackward(map, character); break;
    case kRouteJump:
        JumpBy(map, character, RouteArg(command, 0), RouteArg(command, 1));
        // After a jump, stepped is set to 1 directly.
        character.stepped = 1;
        break;
    default: break;
    }
}

// Handles face and turn codes 8 to 15 and 22 to 27; code 21 is a jump, and movement codes never
// reach this function.
void RunFace(const CurrentMap& map, MapCharacter& character, const RouteCommand& command)
{
    switch (command.code) {
    case 8: FaceDown(character); break;
    case 9: FaceLeft(character); break;
    case 10: FaceRight(character); break;
    case 11: FaceUp(character); break;
    case 12: FaceDownLeft(character); break;
    case 13: FaceDownRight(character); break;
    case 14: FaceUpLeft(character); break;
    case 15: FaceUpRight(character); break;
    case 22: TurnRight(character); break;
    case 23: TurnLeft(character); break;
    case 24: TurnRandomSide(character); break;
    case 25: FaceRandom(map, character); break;
    case 26: FaceHero(map, character); break;
    case 27: FaceAwayFromHero(map, character); break;
    default: break;
    }
}

// Code 28: a variable write; the this-event self variables name the character's map event.
void SetRouteVariable(CurrentMap& map, const MapCharacter& character, const RouteCommand& command)
{
    // Example: character id 5 and reference 1100003 give 1000000 + 50 + 3 = 1000053. The sum is
    // taken in 64 bits and Saturate32 keeps a large id inside int32.
    std::int64_t reference = RouteArg(command, 0);
    if (reference >= 1100000 && reference < 1200000) {
        reference = 1000000 + static_cast<std::int64_t>(character.id) * 10 + reference % 10;
    }
    map.links.variables.SetVariable(Saturate32(reference), RouteArg(command, 1));
    // The pageRefresh word is raised after every write made by a route.
    map.links.words.pageRefresh = 1;
}

void RunSetting(CurrentMap& map, MapCharacter& character, const RouteCommand& command)
{
    const std::int32_t a = RouteArg(command, 0);
    switch (command.code) {
    case 28: SetRouteVariable(map, character, command); break;
    case 29: character.moveSpeed = Low16(a); break;
    case 30: character.moveInterval = Low16(a); break;
    case 31: character.animSpeed = Low16(a); break;
    case 32: character.stepAnim = 1; break;
    case 33: character.stepAnim = 0; break;
    case 34: character.walkAnim = 1; break;
    case 35: character.walkAnim = 0; break;
    case 36: character.directionFixed = 1; break;
    case 37: character.directionFixed = 0; break;
    case 38: character.passThrough = 1; break;
    case 39: character.passThrough = 0; break;
    case 40: character.onTop = 1; break;
    case 41: character.onTop = 0; break;
    case 44: character.chipName = GetDatabaseString(map.links.systemDatabase, kSystemCharacterGraphicType, a, 0); break;
    case 45: character.opacity = Low16(a); break;
    case 46: GetScriptHost().PlayDatabaseSound(kSoundKindEffect, a, 1, 0); break;
    // The wait is set here; while waitFrames is above 0, RunMoveRouteStep returns at once.
    case kRouteWait: character.waitFrames = a; break;
    case 48: character.stepLength = 1; break;
    case 49: character.stepLength = 2; break;
    case 50: character.pattern = 0; break;
    case 51: character.routeFlag6 = 1; break;
    case 52: character.routeFlag6 = 0; break;
    default: break;  // 42, 43 and codes past 52 only advance
    }
}

}  // namespace

void StartMoveRoute(CurrentMap& map, MapCharacter& character, const MoveRoute& route)
{
    // A route is kept only when none is kept yet. A forced route started over another forced one
    // therefore leaves the first kept route in place, and that one comes back at the end.
    if (character.keptRoute.commands.empty()) {
        character.keptRoute = std::move(character.route);
        character.keptRouteIndex = character.routeIndex;
    }
    character.route = route;
    character.routeIndex = 0;
    character.routeForced = 1;
    character.keptDirection = 0;
    // Clearing the wait lets the new route's first step run at once instead of being held by an
    // old wait.
    character.waitFrames = 0;
    RunMoveRouteStep(map, character);
}

void RunMoveRouteStep(CurrentMap& map, MapCharacter& character)
{
    // While the character jumps or moves, the route waits and the index stays where it is.
    if (IsJumping(character) || UpdateMovingFlag(map, character)) {
        return;
    }
    // Stored routes end within their 16-bit index; one made longer in memory would wrap it and
    // loop on its settings for ever, so a call runs at most the route's own count of them.
    std::size_t settingsLeft = character.route.commands.size();
    for (;;) {
        const std::size_t count = character.route.commands.size();
        // An index beyond the end, or a pending wait, ends the call without running anything.
        if (character.routeIndex > count || character.waitFrames > 0) {
            return;
        }
        if (character.routeIndex == count) {
            // A repeating route resets its index and returns, so the first command runs on the
            // next call.
            if ((character.route.setting5 & kRouteRepeats) != 0) {
                character.routeIndex = 0;
                return;
            }
            // A forced route gives back the kept route at its stored index.
            if (character.routeForced != 0) {
                character.routeForced = 0;
                character.route = std::move(character.keptRoute);
                character.routeIndex = character.keptRouteIndex;
                // The moved-from kept route is cleared so that its commands are empty, which lets
                // the next StartMoveRoute keep the running route.
                character.keptRoute.commands.clear();
            }
            // Reached by a forced route after its swap and by a plain route that simply ended.
            character.idleCounter = 0;
            return;
        }
        const RouteCommand& command = character.route.commands[character.routeIndex];
        const std::uint8_t code = command.code;
        if (code < 8 || (code >= 16 && code < 22)) {
            RunMovement(map, character, command);
            // The move counts as blocked when the character afterwards neither moves nor jumps.
            // Without the skip bit the index stays, so the same command is tried on the next call.
            const bool blocked = !UpdateMovingFlag(map, character) && !IsJumping(character);
            if (blocked && (character.route.setting5 & kRouteSkipsBlockedSteps) == 0) {
                return;
            }
            // A movement ends the call whether or not it was made, so each call runs at most one
            // movement.
            ++character.routeIndex;
            return;
        }
        // Codes 8 to 27 that are not movements (8 to 15, 22 to 27) are faces and turns, one per
        // call.
        if (code < kFirstSettingCode) {
            RunFace(map, character, command);
            ++character.routeIndex;
            return;
        }
        // Example: a route of three settings runs all three and reaches its end in one call; a
        // repeating route then returns at index 0, because the end-of-route check comes before
        // this budget.
        if (settingsLeft == 0) {
            return;
        }
        --settingsLeft;
        RunSetting(map, character, command);
        ++character.routeIndex;
    }
}
