// The character update: walk speeds, the walking patterns, the move interval, the player's free
// motion and its bounds, the loop wrap of a looping map and the timed effects.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/characters/character_moves.h"
#include "engine/characters/character_update.h"
#include "engine/characters/timed_effects.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "tests/engine/characters/character_fixture.h"

namespace {

using testing_support::CharacterTest;

class CharacterUpdate : public CharacterTest {
protected:
    // The main interpreter runs an event (a one-command list) until it is emptied.
    static void RunAnEvent()
    {
        // A list of one default command gives the main interpreter something running; the tests
        // that call this count on it to hold moves back until EndOfCommandList is called.
        CommandList list(1);
        LoadInterpreterCommands(GetMainInterpreter(), ShareCommands(std::move(list)), -1, -1);
    }
};

// A first-frame advance of 16 << speed fits every mode-0 case: 0 gives 16, 3 gives 128, 6 gives
// 1024, and negative speeds give 1 because the exponent speed + 4 stops at 0. Mode 1 doubles
// speeds 3 and 5 (256, 1024), but not speed 0, and not while an event runs. Anything past 1024 is
// cut to the one cell the walk has left.
TEST_F(CharacterUpdate, WalkSpeedsAndTheirDoublingInGameModeOne)
{
    struct Case {
        std::int16_t speed;
        std::int32_t gameMode;
        bool eventRuns;
        std::int32_t advance;  // precise units in the first frame (a cell is 1024)
    };
    const Case cases[] = {
        {0, 0, false, 16},   {1, 0, false, 32},  {3, 0, false, 128}, {6, 0, false, 1024},
        {3, 1, false, 256},  {0, 1, false, 16},  {3, 1, true, 128},  {5, 1, false, 1024},
        {-4, 0, false, 1},   {-30, 0, false, 1},  // the exponent stops at 0
        {26, 0, false, 1024}, {std::numeric_limits<std::int16_t>::max(), 1, false, 1024},
    };
    // Each case makes a new map and walker; gameMode belongs to the main interpreter, so it is set
    // again on every pass.
    for (const Case& c : cases) {
        MakeMap(20, 15);
        GetMainInterpreter().gameMode = c.gameMode;
        if (c.eventRuns) {
            RunAnEvent();
        }
        MapCharacter walker = Character(5, 5);
        walker.moveSpeed = c.speed;
        StepRight(map(), walker, false);
        UpdateCharacter(map(), walker);
        // The walk runs along X only, so Y stays on its cell at 5 x 1024.
        EXPECT_EQ(walker.preciseX - 5 * 1024, c.advance) << "speed " << c.speed << " mode " << c.gameMode;
        EXPECT_EQ(walker.preciseY, 5 * 1024);
        // This is called after every case, whether or not an event ran, so a running event cannot
        // hold back the next case's walker.
        EndOfCommandList(GetMainInterpreter());
    }
    // Past speed 26 the exponent is held at 30.
    GetMainInterpreter().gameMode = 0;
    MapCharacter fast = Character(5, 5);
    fast.moveSpeed = 27;
    // WalkStepUnits returns the uncut step as a 64-bit value: 1 << (26 + 4) at speed 26, and the
    // same at 27, where the exponent would otherwise be 31.
    EXPECT_EQ(WalkStepUnits(map(), fast), std::int64_t{1} << 30);
    fast.moveSpeed = 26;
    EXPECT_EQ(WalkStepUnits(map(), fast), std::int64_t{1} << 30);
}

// Speed 3 moves 128 units a frame, so the diagonal to (4, 6) takes 1024 / 128 = 8 frames and ends
// exactly on 4 x 1024, 6 x 1024. The 50-frame cap ends the loop if the walker never stops.
TEST_F(CharacterUpdate, AWalkReachesItsCellWithoutPassingIt)
{
    MapCharacter walker = Character(5, 5);
    walker.moveSpeed = 3;
    StepDownLeft(map(), walker, false);
    int frames = 0;
    // UpdateMovingFlag is asked before each update, so the count stops at the first frame where
    // the walker no longer moves.
    while (UpdateMovingFlag(map(), walker) && frames < 50) {
        UpdateCharacter(map(), walker);
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(walker.preciseX, 4 * 1024);
    EXPECT_EQ(walker.preciseY, 6 * 1024);
}

// The pattern swings between 0 and patterns - 1. It starts from the rest pattern, the middle one
// (1 of 3, 2 of 5), and goes up first: with three patterns that is 1, 2, 1, 0, 1.
TEST_F(CharacterUpdate, WalkingPatternsCycle)
{
    struct Case {
        std::int32_t patterns;
        std::vector<std::int16_t> sequence;
    };
    const Case cases[] = {
        {3, {2, 1, 0, 1, 2, 1, 0, 1}},
        {5, {3, 4, 3, 2, 1, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        MapSettings settings;
        settings.patterns = c.patterns;
        // The rest pattern checked below depends on the pattern count, so the character is made
        // after this map.
        MakeMap(20, 15, settings);
        MapCharacter stepper = Character(5, 5);
        stepper.stepAnim = 1;  // animates while standing
        stepper.animSpeed = 0;  // a change every frame
        EXPECT_EQ(stepper.restPattern, c.patterns == 3 ? 1 : 2);
        for (std::size_t i = 0; i < c.sequence.size(); ++i) {
            UpdateCharacter(map(), stepper);
            EXPECT_EQ(stepper.pattern, c.sequence[i]) << c.patterns << " patterns, frame " << i;
        }
    }
}

// Starting on pattern 0 with an idle count of 5, the walker needs 7 updates to get back to rest,
// and it leaves animCycle at 0. The 20-frame cap ends the loop if it never returns.
TEST_F(CharacterUpdate, AStandingCharacterReturnsToItsRestingPattern)
{
    MapCharacter walker = Character(5, 5);
    walker.animSpeed = 1;  // 6 frames
    walker.pattern = 0;
    walker.idleCounter = 5;
    int frames = 0;
    while (walker.pattern != walker.restPattern && frames < 20) {
        UpdateCharacter(map(), walker);
        ++frames;
    }
    EXPECT_EQ(frames, 7) << "the time counts only while the pattern is off its rest";
    EXPECT_EQ(walker.animCycle, 0);
}

TEST_F(CharacterUpdate, AnimationSpeedsOutsideTheTableTakeItsEnds)
{
    for (std::int16_t speed : {std::int16_t{-5}, std::int16_t{0}, std::int16_t{7}, std::int16_t{100}}) {
        MapCharacter stepper = Character(5, 5);
        stepper.stepAnim = 1;
        stepper.animSpeed = speed;
        int frames = 0;
        // The stepper starts on pattern 1, its rest in the default map, so this counts the frames
        // until the first change; the 400 cap lies above the 343 expected.
        while (stepper.pattern == 1 && frames < 400) {
            UpdateCharacter(map(), stepper);
            ++frames;
        }
        // 0.75 a frame must exceed the entry: 0 takes one frame, 257 takes 343.
        EXPECT_EQ(frames, speed <= 0 ? 1 : 343) << speed;
    }
}

// In a five-pattern map the first update rewrites the shared interval table to the settled values,
// and a second update leaves it unchanged. A default map keeps the built-in table but still marks
// it settled.
TEST_F(CharacterUpdate, FivePatternGamesChangeTheIntervalTableOnceForTheRun)
{
    MapSettings settings;
    settings.patterns = 5;
    MakeMap(20, 15, settings);
    MapCharacter someone = Character(1, 1);
    UpdateCharacter(map(), someone);
    const std::array<std::int32_t, kAnimationSpeedCount> settled{0, 3, 5, 8, 12, 40, 63, 257};
    EXPECT_EQ(intervals.frames, settled);
    UpdateCharacter(map(), someone);
    EXPECT_EQ(intervals.frames, settled);

    // The table outlives maps, so it is reset here; otherwise the five-pattern values and the
    // settled flag would carry into the default-map check.
    intervals = AnimationIntervals{};
    MakeMap(20, 15);
    UpdateCharacter(map(), someone);
    EXPECT_EQ(intervals.frames, AnimationIntervals{}.frames);
    EXPECT_TRUE(intervals.settled);
}

// Turning to direction 8 marks the first autonomous move. An interval of 0 moves on frame 1, 1
// waits until frame 21 and 6 until frame 721, while the int16 maximum does not move within 800
// frames and leaves moved at 0.
TEST_F(CharacterUpdate, TheMoveIntervalPacesAutonomousMoves)
{
    struct Case {
        std::int16_t interval;
        int firstMoveFrame;
    };
    const Case cases[] = {{0, 1}, {1, 21}, {6, 721}, {std::numeric_limits<std::int16_t>::max(), 0}};
    for (const Case& c : cases) {
        MapCharacter walker = Character(5, 5);
        walker.moveType = 1;
        walker.moveInterval = c.interval;
        RouteCommand up;
        up.code = 11;  // face up
        walker.route.commands = {up};
        // The idle count starts at 0, so every case counts its wait from the same point.
        walker.idleCounter = 0;
        int moved = 0;
        for (int frame = 1; frame <= 800 && moved == 0; ++frame) {
            UpdateCharacter(map(), walker);
            if (walker.direction == 8) {
                moved = frame;
            }
        }
        EXPECT_EQ(moved, c.firstMoveFrame) << c.interval;
    }
}

// Cases 0 to 3 are frozen, halted by an event, waiting 5 frames, and blocked by a running
// main-interpreter event; none turns from the starting direction 2 in five updates.
TEST_F(CharacterUpdate, FrozenHaltedAndWaitingCharactersDoNotMoveByThemselves)
{
    for (int which = 0; which < 4; ++which) {
        MapCharacter walker = Character(5, 5);
        walker.moveType = 1;
        walker.moveInterval = 0;
        RouteCommand up;
        up.code = 11;
        walker.route.commands = {up};
        walker.frozen = which == 0 ? 1 : 0;
        walker.haltedByEvent = which == 1 ? 1 : 0;
        walker.waitFrames = which == 2 ? 5 : 0;
        if (which == 3) {
            RunAnEvent();
        }
        for (int frame = 0; frame < 5; ++frame) {
            UpdateCharacter(map(), walker);
        }
        EXPECT_EQ(walker.direction, 2) << which;
        if (which == 0) {
            EXPECT_EQ(walker.idleCounter, 0) << "a frozen character does not count";
        }
        // The five updates spend the five wait frames, so the sixth update moves.
        if (which == 2) {
            EXPECT_EQ(walker.waitFrames, 0);
            UpdateCharacter(map(), walker);
            EXPECT_EQ(walker.direction, 8);
        }
        // allowMovement lets the move through while the event still runs; it is then cleared and
        // the event ended, so neither outlasts this pass.
        if (which == 3) {
            GetMainInterpreter().allowMovement = 1;
            UpdateCharacter(map(), walker);
            EXPECT_EQ(walker.direction, 8) << "movement allowed during events";
            GetMainInterpreter().allowMovement = 0;
            EndOfCommandList(GetMainInterpreter());
        }
    }
}

// Crossing a bound reflects the position and reverses the velocity, scaled by the game mode. At
// the left edge, -200 becomes 200, and -300 becomes 90 in mode 0, 30 in mode -1 and 210 in mode 1.
TEST_F(CharacterUpdate, FreeMotionBouncesOffTheMapBounds)
{
    struct Case {
        const char* what;
        std::int32_t x, y, vx, vy;
        std::int32_t gameMode;
        std::int32_t autoScroll;
        std::int32_t ex, ey, evx, evy;
    };
    // A 20 x 15 map: W = 19 x 1024 = 19456, H = 19 x 1024 = 19456.
    const Case cases[] = {
        {"flies", 5000, 5000, 100, -50, 0, 0, 5100, 5050 - 100, 100, -50},
        {"left edge", 100, 5000, -300, 0, 0, 0, 200, 5000, 90, 0},
        {"left edge, mode -1", 100, 5000, -300, 0, -1, 0, 200, 5000, 30, 0},
        {"left edge, mode 1", 100, 5000, -300, 0, 1, 0, 200, 5000, 210, 0},
        {"right edge", 19400, 5000, 100, 0, 0, 0, 19443, 5000, -30, 0},
        {"top edge", 5000, 50, 0, -100, 0, 0, 5000, 55, 0, 30},
        {"top edge, slow", 5000, 10, 0, -20, 0, 0, 5000, 11, 0, 10},
        {"bottom edge", 5000, 19400, 0, 100, 0, 0, 5000, 19412, 0, -100},
        {"bottom edge rising fast", 5000, 19600, 100, -130, 0, 0, 70, 19442, 70, 130},
        {"screen side, auto-scroll", 41000 - 100, 5000, 200, 0, 0, 1, 2 * 40960 - 41100, 5000, -60, 0},
    };
    for (const Case& c : cases) {
        // With auto-scroll the map is 100 wide and the bound is a screen side at 40960: 41100
        // comes back as 2 x 40960 - 41100 = 40820, and the velocity 200 becomes -60.
        MakeMap(c.autoScroll != 0 ? 100 : 20, 15);
        // Collision memory is cleared so nothing left from the previous case takes part in this
        // bounce.
        collision = CollisionMemory{};
        mapWords.autoScroll = c.autoScroll;
        GetMainInterpreter().gameMode = c.gameMode;
        hero.preciseX = c.x;
        hero.preciseY = c.y;
        hero.velocityX = c.vx;
        hero.velocityY = c.vy;
        UpdateCharacter(map(), hero);
        // This case compares only the velocities and preciseY; its X and cells are not checked.
        if (std::string(c.what) == "bottom edge rising fast") {
            EXPECT_EQ(hero.velocityX, c.evx) << c.what;
            EXPECT_EQ(hero.velocityY, c.evy) << c.what;
            EXPECT_EQ(hero.preciseY, c.ey) << c.what;
            continue;
        }
        EXPECT_EQ(hero.preciseX, c.ex) << c.what;
        EXPECT_EQ(hero.preciseY, c.ey) << c.what;
        EXPECT_EQ(hero.velocityX, c.evx) << c.what;
        EXPECT_EQ(hero.velocityY, c.evy) << c.what;
        // After the bounce the cells must follow the precise position in whole 1024-unit cells.
        EXPECT_EQ(hero.cellX, hero.preciseX / 1024) << c.what;
        EXPECT_EQ(hero.cellY, hero.preciseY / 1024) << c.what;
    }
}

// While an event runs the hero's velocity is not applied; once allowMovement is set, one update
// moves it the full 100.
TEST_F(CharacterUpdate, FreeMotionWaitsForEventsUnlessMovementIsAllowed)
{
    hero.preciseX = 5000;
    hero.preciseY = 5000;
    hero.velocityX = 100;
    RunAnEvent();
    UpdateCharacter(map(), hero);
    EXPECT_EQ(hero.preciseX, 5000);
    GetMainInterpreter().allowMovement = 1;
    UpdateCharacter(map(), hero);
    EXPECT_EQ(hero.preciseX, 5100);
    EndOfCommandList(GetMainInterpreter());
}

// The test passes by finishing. Four updates run with positions 5 from the int32 limits and
// velocities at those limits, each pushing toward the limit it is near, and no result is compared.
TEST_F(CharacterUpdate, FreeMotionNeverOverflows)
{
    hero.preciseX = std::numeric_limits<std::int32_t>::max() - 5;
    hero.preciseY = std::numeric_limits<std::int32_t>::min() + 5;
    hero.velocityX = std::numeric_limits<std::int32_t>::max();
    hero.velocityY = std::numeric_limits<std::int32_t>::min();
    for (int i = 0; i < 4; ++i) {
        UpdateCharacter(map(), hero);
    }
    SUCCEED();
}

// On a looping 20-wide map the cell is brought back into 0..19 (40 to 0, -1 to 19, -30 to 10), and
// precise X follows it. Only for the player does the scroll move too: -40 cells from 40 and 45,
// and +40 from -1 and -30. Player 25 wraps to 5 with no scroll move, and other characters never
// move the scroll.
TEST_F(CharacterUpdate, TheLoopWrapMovesTheCellAndThePlayersView)
{
    struct Case {
        bool player;
        std::int32_t cellX;
        std::int32_t wrappedX;
        std::int32_t scrollMove;  // in cells
    };
    // A looping map 20 wide; the player's free motion is held by a running event.
    const Case cases[] = {
        {true, 40, 0, -40},  {true, 45, 5, -40}, {true, 25, 5, 0},  {true, -1, 19, 40},
        {true, -30, 10, 40}, {false, -1, 19, 0}, {false, 40, 0, 0}, {false, 23, 3, 0},
        {true, 10, 10, 0},
    };
    for (const Case& c : cases) {
        MakeMap(20, 15);
        map().loopX = 1;
        // The scroll starts 5 cells in, so moves in either direction show in the check against (5
        // + scrollMove) x 1024.
        map().scrollX = 5 * 1024;
        RunAnEvent();
        MapCharacter other = Character(0, 3);
        // The hero is bound through a MapCharacter reference so one body serves both the player
        // and the plain character.
        MapCharacter& character = c.player ? static_cast<MapCharacter&>(hero) : other;
        character.cellX = c.cellX;
        character.cellY = 3;
        character.preciseX = c.cellX * 1024;
        character.preciseY = 3 * 1024;
        UpdateCharacter(map(), character);
        EXPECT_EQ(character.cellX, c.wrappedX) << c.player << " " << c.cellX;
        EXPECT_EQ(character.preciseX, c.wrappedX * 1024) << c.player << " " << c.cellX;
        EXPECT_EQ(map().scrollX, (5 + c.scrollMove) * 1024) << c.player << " " << c.cellX;
        EndOfCommandList(GetMainInterpreter());
    }
}

// Effects are triples of a code and two values. After one frame the far spark has gone about a
// third of the way to the hero (2000 to 1667) and its code has changed, and the mark has aged by
// one. The spark at the end of its life and the one already on the hero are gone, and the unknown
// 77 triple stays.
TEST_F(CharacterUpdate, TimedEffectsAgeFlyAndGo)
{
    hero.preciseX = 1000;
    hero.preciseY = 1000;
    hero.effectList = {10000, 2000, 1000,  // a spark three cells off
                       2000005, 7, 8,      // a launch mark
                       10029, 5000, 5000,  // a spark at the end of its life
                       10000, 1010, 990,   // a spark that has arrived
                       77, 1, 2};          // an unknown code stays
    UpdateTimedEffects(map(), hero);
    const std::vector<std::int32_t> afterOne{10201, 1667, 1000, 2000006, 7, 8, 77, 1, 2};
    EXPECT_EQ(hero.effectList, afterOne);
    for (int i = 0; i < 24; ++i) {
        UpdateTimedEffects(map(), hero);
    }
    // The spark reached the hero on the way; the mark turned 30 on the 25th frame.
    EXPECT_EQ(hero.effectList, (std::vector<std::int32_t>{77, 1, 2}));

    // The charged pull (system variables 75, 76) moves the spark's target and widens it.
    GetVariableStore().SetVariable(9000075, 3000);
    hero.effectList = {10000, 1000, 1000};
    UpdateTimedEffects(map(), hero);
    // The size is checked before the entries below are indexed.
    ASSERT_EQ(hero.effectList.size(), 3u);
    EXPECT_EQ(hero.effectList[1], 1000 + 3000 / 3);
    // m = 3000: a = max(2, min(20, closeness 10 - 2000 x 10 / 64)) = 2, b = min(30, 0) = 0.
    EXPECT_EQ(hero.effectList[0], 10201);
    // The pull is set back to 0 so no later update sees it.
    GetVariableStore().SetVariable(9000075, 0);
}

}  // namespace
