// The move-route interpreter: every route code, forced routes with their kept route, repeat,
// skip and retry, and the setting runs done in one call.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/characters/character_update.h"
#include "engine/characters/move_route.h"
#include "tests/engine/characters/character_fixture.h"
#include "tests/engine/support/fake_script_host.h"

namespace {

using testing_support::CharacterTest;
using testing_support::EventRecord;
using testing_support::RouteCmd;

// Builds a route from its commands and its flag byte, setting5; the tests read bit 0x01 of that
// byte as repeat and bit 0x02 as skip.
MoveRoute Route(std::vector<RouteCommand> commands, std::uint8_t bits = 0)
{
    MoveRoute route;
    route.commands = std::move(commands);
    route.setting5 = bits;
    return route;
}

// With this bit a route starts over after its last command, and a forced route with no commands
// stays forced instead of ending.
constexpr std::uint8_t kRepeat = 0x01;
// With this bit a blocked step moves the index on at once instead of being tried again on later
// frames.
constexpr std::uint8_t kSkip = 0x02;

class MoveRoutes : public CharacterTest {
protected:
    // Runs frames of the character's update until its forced route ends (at most `limit`).
    int RunUntilFree(MapCharacter& character, int limit = 500)
    {
        // The limit stops the loop when a route never ends, for instance one that repeats or one
        // whose step stays blocked; the count of frames actually run is returned.
        int frames = 0;
        while (character.routeForced != 0 && frames < limit) {
            UpdateCharacter(map(), character);
            ++frames;
        }
        return frames;
    }
};

// Codes 0 to 7 step in the eight directions, with 2 down, 4 left, 6 right and 8 up, and 1, 3, 7
// and 9 the diagonals. Code 17 steps toward the hero at (9, 5), to (6, 5). Code 18 steps away from
// it, to (4, 5). Code 19 steps forward along the facing, and code 20 steps back to (6, 5) while
// keeping the facing 4.
TEST_F(MoveRoutes, MovementCodes)
{
    struct Case {
        std::uint8_t code;
        std::int16_t direction;
        std::int32_t x, y;
    };
    // From (5, 5) facing left, the hero on (9, 5).
    const Case cases[] = {
        {0, 2, 5, 6},  {1, 4, 4, 5},  {2, 6, 6, 5},  {3, 8, 5, 4},  {4, 1, 4, 6},  {5, 3, 6, 6},
        {6, 7, 4, 4},  {7, 9, 6, 4},  {17, 6, 6, 5}, {18, 4, 4, 5}, {19, 4, 4, 5}, {20, 4, 6, 5},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh map whose settings are built by a lambda called on the spot, so
        // no earlier case's move is left in it.
        MakeMap(20, 15, [] {
            MapSettings four;
            four.moveDirections = 4;
            return four;
        }());
        PlaceHeroAt(9, 5);
        MapCharacter walker = Character(5, 5);
        walker.direction = 4;
        StartMoveRoute(map(), walker, Route({RouteCmd(c.code)}));
        EXPECT_EQ(walker.direction, c.direction) << int(c.code);
        EXPECT_EQ(walker.cellX, c.x) << int(c.code);
        EXPECT_EQ(walker.cellY, c.y) << int(c.code);
        // An index of 1 shows that StartMoveRoute ran the single command within its own call, with
        // no update frame needed.
        EXPECT_EQ(walker.routeIndex, 1) << int(c.code);
    }
}

// The first jump reads its first argument, 2, as the x offset and the missing second one as 0,
// which lands it on (7, 5). The second jump has no arguments at all, so it jumps in place, and its
// counter still runs 2 * (15 - moveSpeed) frames.
TEST_F(MoveRoutes, TheJumpCodeReadsMissingArgumentsAsZero)
{
    MapCharacter jumper = Character(5, 5);
    StartMoveRoute(map(), jumper, Route({RouteCmd(21, {2})}));
    EXPECT_EQ(jumper.cellX, 7);
    EXPECT_EQ(jumper.cellY, 5);
    EXPECT_EQ(jumper.stepped, 1);
    EXPECT_TRUE(IsJumping(jumper));
    MapCharacter inPlace = Character(5, 5);
    StartMoveRoute(map(), inPlace, Route({RouteCmd(21)}));
    EXPECT_EQ(inPlace.jumpCounter, 2 * (15 - inPlace.moveSpeed));
}

// Codes 8 to 15 face fixed directions. Codes 22, 23, 26 and 27 get their results from the current
// facing, 4, and the hero at (9, 9), so the hero is placed again before each case.
TEST_F(MoveRoutes, FaceAndTurnCodes)
{
    struct Case {
        std::uint8_t code;
        std::int16_t direction;
    };
    // Facing left (4), the hero to the right and below at (9, 9), diagonal graphics.
    const Case cases[] = {
        {8, 2},  {9, 4},  {10, 6}, {11, 8}, {12, 1}, {13, 3}, {14, 7},
        {15, 9}, {22, 7}, {23, 1}, {26, 3}, {27, 8},
    };
    for (const Case& c : cases) {
        PlaceHeroAt(9, 9);
        MapCharacter turner = Character(5, 5);
        turner.direction = 4;
        StartMoveRoute(map(), turner, Route({RouteCmd(c.code), RouteCmd(0)}));
        EXPECT_EQ(turner.direction, c.direction) << int(c.code);
        // A face ends the call, so the step down behind it has not run: the index stays at 1 and
        // cellY stays at 5.
        EXPECT_EQ(turner.routeIndex, 1) << "a face takes the whole call: " << int(c.code);
        EXPECT_EQ(turner.cellY, 5);
    }
    // Codes 24, 25 and 16 are only checked to use up one command each.
    for (std::uint8_t code : {std::uint8_t{24}, std::uint8_t{25}, std::uint8_t{16}}) {
        MapCharacter turner = Character(5, 5);
        StartMoveRoute(map(), turner, Route({RouteCmd(code)}));
        EXPECT_EQ(turner.routeIndex, 1) << int(code);
    }
}

TEST_F(MoveRoutes, SettingCodes)
{
    // Type 8, record 2, string 0 holds the file name that code 44 with argument 2 loads. Argument
    // 9 has no record, so the name becomes "<<ERROR>>".
    GameDatabase& db = systemDatabase;
    db.types.resize(9);
    db.types[8].records.resize(3);
    db.types[8].records[2].strings[0] = "CharaChip\\Other.png";

    struct Case {
        RouteCommand command;
        std::function<bool(const MapCharacter&)> holds;
    };
    // The numeric arguments are kept to their low 16 bits: 0x12345 becomes a speed of 0x2345, and
    // 70000 becomes an anim speed of 70000 - 65536 = 4464. Codes 42, 43, 53 and 255 are checked
    // only by their index reaching 2, meaning the command and the step both ran.
    const Case cases[] = {
        {RouteCmd(29, {5}), [](const MapCharacter& c) { return c.moveSpeed == 5; }},
        {RouteCmd(29, {0x12345}), [](const MapCharacter& c) { return c.moveSpeed == 0x2345; }},
        {RouteCmd(30, {-1}), [](const MapCharacter& c) { return c.moveInterval == -1; }},
        {RouteCmd(31, {70000}), [](const MapCharacter& c) { return c.animSpeed == 70000 - 65536; }},
        {RouteCmd(32), [](const MapCharacter& c) { return c.stepAnim == 1; }},
        {RouteCmd(34), [](const MapCharacter& c) { return c.walkAnim == 1; }},
        {RouteCmd(35), [](const MapCharacter& c) { return c.walkAnim == 0; }},
        {RouteCmd(36), [](const MapCharacter& c) { return c.directionFixed == 1; }},
        {RouteCmd(38), [](const MapCharacter& c) { return c.passThrough == 1; }},
        {RouteCmd(40), [](const MapCharacter& c) { return c.onTop == 1; }},
        {RouteCmd(44, {2}), [](const MapCharacter& c) { return c.chipName == "CharaChip\\Other.png"; }},
        {RouteCmd(44, {9}), [](const MapCharacter& c) { return c.chipName == "<<ERROR>>"; }},
        {RouteCmd(45, {128}), [](const MapCharacter& c) { return c.opacity == 128; }},
        {RouteCmd(47, {12}), [](const MapCharacter& c) { return c.waitFrames == 12; }},
        {RouteCmd(48), [](const MapCharacter& c) { return c.stepLength == 1; }},
        {RouteCmd(49), [](const MapCharacter& c) { return c.stepLength == 2; }},
        {RouteCmd(50), [](const MapCharacter& c) { return c.pattern == 0; }},
        {RouteCmd(51), [](const MapCharacter& c) { return c.routeFlag6 == 1; }},
        {RouteCmd(42), [](const MapCharacter& c) { return c.routeIndex == 2; }},
        {RouteCmd(43), [](const MapCharacter& c) { return c.routeIndex == 2; }},
        {RouteCmd(53, {1, 2}), [](const MapCharacter& c) { return c.routeIndex == 2; }},
        {RouteCmd(255), [](const MapCharacter& c) { return c.routeIndex == 2; }},
    };
    for (const Case& c : cases) {
        MapCharacter character = Character(5, 5);
        character.walkAnim = 0;
        character.stepAnim = 0;
        // walkAnim starts at 1 only for code 35, so that its clearing shows as 0 afterwards.
        character.walkAnim = c.command.code == 35 ? 1 : 0;
        // The setting runs and the step behind it is made in the same call.
        StartMoveRoute(map(), character, Route({c.command, RouteCmd(2)}));
        EXPECT_TRUE(c.holds(character)) << int(c.command.code);
        // A wait holds the route, so the step has not been made yet and the cell is not checked.
        if (c.command.code != 47) {
            // Code 49 sets stepLength to 2, so the step right covers two cells and lands on x = 7;
            // every other code leaves the character on x = 6.
            EXPECT_EQ(character.cellX, character.stepLength == 2 ? 7 : 6) << int(c.command.code);
        }
    }
    // The clearing codes.
    MapCharacter flags = Character(5, 5);
    // Every flag starts at 1, so a sum of 0 shows that all six clearing codes ran in the single
    // StartMoveRoute call.
    flags.stepAnim = flags.walkAnim = flags.directionFixed = flags.passThrough = flags.onTop = flags.routeFlag6 = 1;
    StartMoveRoute(map(), flags, Route({RouteCmd(33), RouteCmd(35), RouteCmd(37), RouteCmd(39), RouteCmd(41), RouteCmd(52)}));
    EXPECT_EQ(flags.stepAnim + flags.walkAnim + flags.directionFixed + flags.passThrough + flags.onTop + flags.routeFlag6,
              0);
}

// The fake host logs each call as a string. The second sound command has no argument, so 0 takes
// the place of 17.
TEST_F(MoveRoutes, TheSoundCodePlaysAnEffectThroughTheHost)
{
    testing_support::FakeScriptHost host;
    MapCharacter character = Character(5, 5);
    StartMoveRoute(map(), character, Route({RouteCmd(46, {17}), RouteCmd(46)}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"play 2 17 1 0", "play 2 0 1 0"}));
}

TEST_F(MoveRoutes, TheVariableCodeWritesTheEventsOwnSelfVariables)
{
    // For n = 3, the stored id 1100003 writes self variable 1000000 + 7 * 10 + 3 = 1000073 of
    // event 7. pageRefresh is cleared before each write, so that each write can be seen to set it
    // to 1.
    SetEvents({EventRecord(7, 3, 3)});
    for (std::int32_t n = 0; n < 10; ++n) {
        GetGameSystem().pageRefresh = 0;
        StartMoveRoute(map(), Event(0), Route({RouteCmd(28, {1100000 + n, 40 + n})}));
        EXPECT_EQ(GetVariableStore().GetVariable(1000000 + 7 * 10 + n), 40 + n) << n;
        EXPECT_EQ(GetGameSystem().pageRefresh, 1);
    }
    // An id in the 2000000 range writes a normal variable, here variable 3.
    StartMoveRoute(map(), Event(0), Route({RouteCmd(28, {2000003, 9})}));
    EXPECT_EQ(Var(3), 9);
}

TEST_F(MoveRoutes, AnEmptyForcedRouteEndsAtOnceUnlessItRepeats)
{
    MapCharacter walker = Character(5, 5);
    walker.route = Route({RouteCmd(2), RouteCmd(3)});
    walker.routeIndex = 1;
    // With no repeat bit, the empty route ends in the same call and leaves the own route, its
    // index and the kept route untouched.
    StartMoveRoute(map(), walker, Route({}));
    EXPECT_EQ(walker.routeForced, 0);
    EXPECT_EQ(walker.route.commands.size(), 2u);
    EXPECT_EQ(walker.routeIndex, 1);
    EXPECT_TRUE(walker.keptRoute.commands.empty());

    // With the repeat bit, the empty route stays forced, and five frames move the character
    // nowhere.
    StartMoveRoute(map(), walker, Route({}, kRepeat));
    EXPECT_EQ(walker.routeForced, 1);
    for (int i = 0; i < 5; ++i) {
        UpdateCharacter(map(), walker);
    }
    EXPECT_EQ(walker.routeForced, 1);
    EXPECT_EQ(walker.cellX, 5);
}

TEST_F(MoveRoutes, AForcedRouteGivesBackTheFirstKeptRoute)
{
    MapCharacter walker = Character(5, 5);
    walker.route = Route({RouteCmd(8), RouteCmd(9), RouteCmd(10)}, kRepeat);
    walker.routeIndex = 2;
    // The first forced route keeps the own route, 3 commands at index 2. The second start happens
    // while the first is still forced, so it must not overwrite the kept route.
    StartMoveRoute(map(), walker, Route({RouteCmd(2), RouteCmd(2)}));
    StartMoveRoute(map(), walker, Route({RouteCmd(0)}));  // while the first forced one runs
    EXPECT_EQ(walker.keptRoute.commands.size(), 3u);
    EXPECT_EQ(walker.keptRouteIndex, 2);
    RunUntilFree(walker);
    EXPECT_EQ(walker.routeForced, 0);
    EXPECT_EQ(walker.route.commands.size(), 3u);
    EXPECT_EQ(walker.routeIndex, 2);
    EXPECT_TRUE(walker.keptRoute.commands.empty());
    // The first forced route made one step right, to (6, 5). Ending on (6, 6) shows that the
    // second route replaced the step left over from the first and only stepped down.
    EXPECT_EQ(walker.cellX, 6);
    EXPECT_EQ(walker.cellY, 6);
}

TEST_F(MoveRoutes, ABlockedStepIsRetriedUnlessSkipped)
{
    Wall(6, 5);
    MapCharacter retrier = Character(5, 5);
    StartMoveRoute(map(), retrier, Route({RouteCmd(2), RouteCmd(0)}));
    for (int i = 0; i < 10; ++i) {
        UpdateCharacter(map(), retrier);
    }
    // The blocked step is tried again each frame, so the index stays at 0 and the step down behind
    // it never runs.
    EXPECT_EQ(retrier.routeIndex, 0);
    EXPECT_EQ(retrier.cellY, 5);
    // Tiles are indexed as [layer][x][y], so this clears the wall at (6, 5) on layer 0.
    map().mapData.tiles[0][6][5] = kEmptyTile;
    RunUntilFree(retrier);
    EXPECT_EQ(retrier.cellX, 6);
    EXPECT_EQ(retrier.cellY, 6);

    // The map is not remade here, and the wall was cleared above, so it has to be set again.
    Wall(6, 5);
    MapCharacter skipper = Character(5, 5);
    StartMoveRoute(map(), skipper, Route({RouteCmd(2), RouteCmd(0)}, kSkip));
    // The skip bit moves the index past the blocked step in the first call, so only the step down
    // is made, which ends on (5, 6).
    EXPECT_EQ(skipper.routeIndex, 1);
    RunUntilFree(skipper);
    EXPECT_EQ(skipper.cellX, 5);
    EXPECT_EQ(skipper.cellY, 6);
}

// No stored route is longer than its 16-bit index can reach (65,535 commands). One longer, made
// in memory, wraps the index, yet a call still gives the frame back after the route's own count
// of setting commands.
TEST_F(MoveRoutes, OneCallRunsAtMostTheRoutesOwnCountOfSettings)
{
    MapCharacter overlong = Character(5, 5);
    StartMoveRoute(map(), overlong, Route(std::vector<RouteCommand>(65536, RouteCmd(32)), kRepeat));
    // That the route is still forced shows the call came back, even though all 65536 setting
    // commands repeat.
    EXPECT_EQ(overlong.routeForced, 1);
}

TEST_F(MoveRoutes, WaitsHoldTheRouteForTheirFrames)
{
    MapCharacter waiter = Character(5, 5);
    StartMoveRoute(map(), waiter, Route({RouteCmd(47, {3}), RouteCmd(2)}));
    EXPECT_EQ(waiter.cellX, 5);
    int frames = 0;
    while (waiter.cellX == 5 && frames < 20) {
        UpdateCharacter(map(), waiter);
        ++frames;
    }
    // The wait of 3 takes frames 1 to 3, and frame 4 makes the step to x = 6.
    EXPECT_EQ(frames, 4) << "three frames of wait, then the step";
}

TEST_F(MoveRoutes, ARepeatingRouteStartsOverAndWalksAsTheOwnMovement)
{
    MapCharacter walker = Character(5, 5);
    // The route is set directly and moveType is 1, so the route is walked as the character's own
    // movement and is never forced.
    walker.moveType = 1;
    walker.moveInterval = 0;
    walker.moveSpeed = 6;  // a cell a frame
    walker.route = Route({RouteCmd(2), RouteCmd(1)}, kRepeat | kSkip);
    std::vector<std::int32_t> xs;
    for (int i = 0; i < 8; ++i) {
        UpdateCharacter(map(), walker);
        xs.push_back(walker.cellX);
    }
    // Step right, arrive, step left, arrive, start over (a call), step right ...
    EXPECT_EQ(xs, (std::vector<std::int32_t>{6, 6, 5, 5, 5, 6, 6, 5}));
}

}  // namespace
