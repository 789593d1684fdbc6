// The passability of a character's move, its steps and diagonal fallbacks, the hero-seeking
// steps and the jump, on small test maps.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/characters/character_faces.h"
#include "engine/characters/character_moves.h"
#include "engine/characters/character_update.h"
#include "engine/data/random_next.h"
#include "tests/engine/characters/character_fixture.h"

namespace {

using testing_support::CharacterTest;
using testing_support::EventRecord;

class CharacterMoves : public CharacterTest {};

TEST_F(CharacterMoves, TallCharactersNeedTheCellAboveOnlyWithSingleSteps)
{
    // Each case gives the step length, the wall to add (none when x is -1) and whether the tall
    // walker may step right.
    struct Case {
        std::int32_t stepLength;
        std::int32_t wallX, wallY;  // -1: no wall
        bool canMove;
    };
    // From (5, 5) to the right: the target is (6, 5) with one-cell steps, (7, 5) with two.
    const Case cases[] = {
        {1, -1, -1, true},
        {1, 6, 4, false},  // the cell above the target
        {1, 6, 3, true},
        {2, 7, 4, true},   // two-cell steps test the target alone
        {2, 6, 4, true},
        {2, 7, 5, false},
    };
    // Every case gets a fresh map so no wall stays for the next one. With one-cell steps the cell
    // above the target, (6, 4), blocks a tall walker but (6, 3) does not. With two-cell steps only
    // the target (7, 5) counts.
    for (const Case& c : cases) {
        MakeMap(20, 15);
        if (c.wallX >= 0) {
            Wall(c.wallX, c.wallY);
        }
        MapCharacter walker = Character(5, 5);
        walker.tall = 1;
        walker.stepLength = c.stepLength;
        // CanMoveFrom takes the start cell and a keypad direction, here 6 for right.
        EXPECT_EQ(CanMoveFrom(map(), walker, 5, 5, 6), c.canMove)
            << "step " << c.stepLength << " wall (" << c.wallX << ", " << c.wallY << ")";
        walker.tall = 0;
        // Only the walls in row 4 are checked again with the walker short, and each must then let
        // it pass.
        if (c.wallY == 4) {
            EXPECT_TRUE(CanMoveFrom(map(), walker, 5, 5, 6)) << "a short character ignores the row above";
        }
    }
}

TEST_F(CharacterMoves, WhoIsStoppedByAnEventOrTheHero)
{
    struct Case {
        const char* what;
        bool moverIsPlayer;
        const char* moverGraphic;
        bool eventThere;
        const char* eventGraphic;
        std::int32_t eventX, eventY;
        bool eventTall;
        std::int32_t heroX, heroY;
        bool heroTall;
        bool moverTall;
        bool canMove;
    };
    // The mover stands on (5, 5) and steps right to (6, 5); the hero elsewhere unless said.
    const Case cases[] = {
        {"graphicless event stops a non-player", false, "", true, "", 6, 5, false, 0, 14, false, false, false},
        {"graphicless event lets the player by", true, "", true, "", 6, 5, false, 0, 14, false, false, true},
        {"an event with a graphic stops the player", true, "", true, "a.png", 6, 5, false, 0, 14, false, false, false},
        {"the window is three cells wide: left", false, "", true, "", 5, 5, false, 0, 14, false, false, false},
        {"the window is three cells wide: right", false, "", true, "", 7, 5, false, 0, 14, false, false, false},
        {"two cells off is clear", false, "", true, "", 8, 5, false, 0, 14, false, false, true},
        {"another row is clear", false, "", true, "", 6, 6, false, 0, 14, false, false, true},
        {"a tall event stands on the row above it", false, "", true, "", 6, 6, true, 0, 14, false, false, false},
        {"a graphicless non-player walks through the hero", false, "", false, "", 0, 0, false, 6, 5, false, false, true},
        {"a non-player with a graphic is stopped by the hero", false, "m.png", false, "", 0, 0, false, 6, 5, false, false,
         false},
        {"the hero's window is three wide", false, "m.png", false, "", 0, 0, false, 7, 5, false, false, false},
        {"a tall mover meets the hero on the row above", false, "m.png", false, "", 0, 0, false, 6, 4, false, true,
         false},
        {"a tall hero stands on the row above it", false, "m.png", false, "", 0, 0, false, 6, 6, true, false, false},
        {"a hero below a short mover is clear", false, "m.png", false, "", 0, 0, false, 6, 6, false, false, true},
    };
    // Each case gets a fresh map. When the hero plays no part it stands on (0, 14), far from the
    // step. The event, when present, is the map's only list entry, while the mover is a
    // free-standing character that is not on that list.
    for (const Case& c : cases) {
        MakeMap(20, 15);
        if (c.eventThere) {
            SetEvents({EventRecord(3, c.eventX, c.eventY, c.eventGraphic)});
            // Height is set on the event after the record has built it.
            Event(0).tall = c.eventTall ? 1 : 0;
        }
        PlaceHeroAt(c.heroX, c.heroY);
        hero.tall = c.heroTall ? 1 : 0;
        MapCharacter mover = Character(5, 5);
        mover.isPlayer = c.moverIsPlayer ? 1 : 0;
        mover.chipName = c.moverGraphic;
        mover.tall = c.moverTall ? 1 : 0;
        EXPECT_EQ(CanMoveFrom(map(), mover, 5, 5, 6), c.canMove) << c.what;
    }
}

TEST_F(CharacterMoves, APassThroughEventBlocksNothingAndIsNotBlocked)
{
    // Event 0's page has only behaviour bit 0x08, while event 1 keeps the solid default. The solid
    // event's step from (5, 5) onto event 0's cell is allowed.
    SetEvents({EventRecord(1, 6, 5, "a.png", 0x08),
               EventRecord(2, 5, 5, "b.png")});
    EXPECT_TRUE(CanMoveFrom(map(), Event(1), 5, 5, 6));
    // The wall goes on event 0's own cell, and with passThrough set on it, its step right from
    // there is still allowed.
    Wall(6, 5);
    Event(0).passThrough = 1;
    EXPECT_TRUE(CanMoveFrom(map(), Event(0), 6, 5, 6)) << "pass-through ignores walls as well";
}

TEST_F(CharacterMoves, TheRangeEndsOneCellShortOfTwiceTheWidth)
{
    // On a 20 by 15 map, x reaches 38, one short of 2 x 20, and a step left from x 0 or up from y
    // 0 leaves the range.
    MakeMap(20, 15);
    MapCharacter walker = Character(0, 0);
    EXPECT_TRUE(CanMoveFrom(map(), walker, 37, 5, 6));   // to 38
    EXPECT_FALSE(CanMoveFrom(map(), walker, 38, 5, 6));  // to 39
    EXPECT_FALSE(CanMoveFrom(map(), walker, 0, 5, 4));   // to -1
    // Down, the map's own test of the target looks one row lower: 28 is the last row reached.
    EXPECT_TRUE(CanMoveFrom(map(), walker, 5, 27, 2));
    EXPECT_FALSE(CanMoveFrom(map(), walker, 5, 28, 2));
    EXPECT_FALSE(CanMoveFrom(map(), walker, 5, 0, 8));
    // A looping map has no edge: the target wraps by twice the width.
    map().loopX = 1;
    EXPECT_TRUE(CanMoveFrom(map(), walker, 38, 5, 6));
    EXPECT_TRUE(CanMoveFrom(map(), walker, 0, 5, 4));
    // Even from the largest 32-bit x, the step on the looping map is allowed.
    EXPECT_TRUE(CanMoveFrom(map(), walker, std::numeric_limits<std::int32_t>::max(), 5, 6));
}

TEST_F(CharacterMoves, StepsMoveFaceAndStartTheIdleCountOver)
{
    struct Case {
        std::int32_t d;
        std::int32_t x, y;
    };
    // Each direction is listed with the cell that one step reaches from (5, 5). A two-cell step
    // doubles the offset, so direction 1 with step 2 lands on (3, 7).
    const Case cases[] = {{2, 5, 6}, {4, 4, 5}, {6, 6, 5}, {8, 5, 4}, {1, 4, 6}, {3, 6, 6}, {7, 4, 4}, {9, 6, 4}};
    for (const Case& c : cases) {
        for (std::int32_t step : {1, 2}) {
            MapCharacter walker = Character(5, 5);
            walker.stepLength = step;
            walker.idleCounter = 50;
            // The final false matters only for a blocked step, as the next test shows; an open
            // step still faces `d` and clears the idle count.
            StepToward(map(), walker, c.d, false);
            EXPECT_EQ(walker.cellX, 5 + (c.x - 5) * step) << c.d;
            EXPECT_EQ(walker.cellY, 5 + (c.y - 5) * step) << c.d;
            EXPECT_EQ(walker.direction, c.d);
            EXPECT_EQ(walker.idleCounter, 0);
        }
    }
}

TEST_F(CharacterMoves, ABlockedStepTurnsOnlyWhenItFacesFirst)
{
    // The wall stands right of the walker. With false, the blocked step changes neither the facing
    // nor the idle count; with true, the walker turns to face right but stays on its cell.
    Wall(6, 5);
    MapCharacter walker = Character(5, 5);
    walker.idleCounter = 9;
    StepRight(map(), walker, false);
    EXPECT_EQ(walker.direction, 2);
    EXPECT_EQ(walker.idleCounter, 9);
    StepRight(map(), walker, true);
    EXPECT_EQ(walker.direction, 6);
    EXPECT_EQ(walker.cellX, 5);
    // With the direction fixed and already down, an open step down still moves.
    walker.direction = 2;
    walker.directionFixed = 1;
    StepDown(map(), walker, true);
    EXPECT_EQ(walker.cellY, 6) << "a fixed direction still steps";
    EXPECT_EQ(walker.direction, 2);
}

TEST_F(CharacterMoves, DiagonalStepsAndTheirFallbacks)
{
    // Each case gives the walls to add, whether the hero slides on a blocked diagonal, the end
    // cell, and the single trail entry expected (0 for none).
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> walls;
        bool slides;
        std::int32_t x, y;
        std::int32_t trail;
    };
    // Down-right from (5, 5): through (5, 6) or (6, 5) to (6, 6).
    const Case cases[] = {
        {"open: diagonal", {}, false, 6, 6, 3},
        {"vertical blocked: horizontal first", {{5, 6}}, false, 6, 6, 3},
        {"target blocked, no slide", {{6, 6}}, false, 5, 5, 0},
        {"target blocked: slides down", {{6, 6}}, true, 5, 6, 2},
        {"target and down blocked: slides right", {{6, 6}, {5, 6}}, true, 6, 5, 6},
        {"everything blocked", {{6, 6}, {5, 6}, {6, 5}}, true, 5, 5, 0},
    };
    // The hero walks here because the trail list is on it. The entry records the direction
    // actually moved: 3 for the diagonal, 2 or 6 for a slide. A blocked vertical part alone still
    // lets the diagonal through.
    for (const Case& c : cases) {
        MakeMap(20, 15);
        for (const auto& [x, y] : c.walls) {
            Wall(x, y);
        }
        hero.trailList.clear();
        PlaceHeroAt(5, 5);
        // Pass-through is off so that the walls block.
        hero.passThrough = 0;
        hero.slideOnDiagonal = c.slides ? 1 : 0;
        hero.direction = 2;
        StepDownRight(map(), hero, false);
        EXPECT_EQ(hero.cellX, c.x) << c.what;
        EXPECT_EQ(hero.cellY, c.y) << c.what;
        if (c.trail == 0) {
            EXPECT_TRUE(hero.trailList.empty()) << c.what;
            EXPECT_EQ(hero.direction, 2) << c.what;
        } else {
            ASSERT_EQ(hero.trailList.size(), 1u) << c.what;
            EXPECT_EQ(hero.trailList.front(), c.trail) << c.what;
            EXPECT_EQ(hero.direction, 3) << c.what << ": the fallbacks face the diagonal";
        }
    }
}

TEST_F(CharacterMoves, StepTowardHeroBreaksFourDirectionTiesByParity)
{
    MapSettings fourWays;
    fourWays.moveDirections = 4;
    // The hero is three cells off on both axes, a tie that four-way movement must break. For seed
    // 1 the draw is (1103515245 + 94123) >> 4 = 68975585, which is odd, so the walker steps down
    // to (5, 6).
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        MakeMap(20, 15, fourWays);
        PlaceHeroAt(8, 8);
        MapCharacter walker = Character(5, 5);
        RandomNext(kRandomSet, seed);
        const bool odd = (NextRandomAfter(seed) & 1u) != 0;
        StepTowardHero(map(), walker);
        // An odd number lengthens the vertical axis: the step goes down; even: right.
        EXPECT_EQ(walker.cellX, odd ? 5 : 6) << seed;
        EXPECT_EQ(walker.cellY, odd ? 6 : 5) << seed;
        EXPECT_EQ(walker.slideOnce, 0);
    }
}

TEST_F(CharacterMoves, StepTowardAndAwayFromTheHero)
{
    struct Case {
        std::int32_t directions;
        bool toward;
        std::int32_t heroX, heroY;
        std::int32_t x, y;
    };
    // The walker starts on (5, 5).
    const Case cases[] = {
        {8, true, 9, 9, 6, 6},  {8, true, 1, 9, 4, 6},  {8, true, 5, 1, 5, 4}, {8, true, 9, 5, 6, 5},
        {8, true, 5, 5, 5, 5},  {4, true, 9, 6, 6, 5},  {4, true, 6, 9, 5, 6}, {4, false, 9, 6, 4, 5},
        {4, false, 6, 9, 5, 4}, {8, false, 6, 9, 5, 4}, {4, false, 5, 5, 5, 5},
    };
    // Eight-way steps go diagonal when both offsets are equal, as (9, 9) gives (6, 6), and
    // straight when one axis is much longer, as away from (6, 9) gives up. Four-way steps take the
    // longer axis. A hero on the walker's own cell leaves it where it is, toward or away.
    for (const Case& c : cases) {
        MapSettings settings;
        settings.moveDirections = c.directions;
        MakeMap(20, 15, settings);
        PlaceHeroAt(c.heroX, c.heroY);
        MapCharacter walker = Character(5, 5);
        if (c.toward) {
            StepTowardHero(map(), walker);
        } else {
            StepAwayFromHero(map(), walker);
        }
        EXPECT_EQ(walker.cellX, c.x) << c.directions << (c.toward ? " toward " : " away ") << c.heroX << "," << c.heroY;
        EXPECT_EQ(walker.cellY, c.y) << c.directions << (c.toward ? " toward " : " away ") << c.heroX << "," << c.heroY;
    }
}

TEST_F(CharacterMoves, AFourWayStepTakesTheOtherAxisWhenBlocked)
{
    MapSettings fourWays;
    fourWays.moveDirections = 4;
    MakeMap(20, 15, fourWays);
    // The hero's offset is 1 across and 4 down, so the step goes down. The wall below turns it to
    // the other axis, right onto (6, 5).
    PlaceHeroAt(6, 9);
    Wall(5, 6);  // below the walker
    MapCharacter walker = Character(5, 5);
    StepTowardHero(map(), walker);
    EXPECT_EQ(walker.cellX, 6);
    EXPECT_EQ(walker.cellY, 5);
}

// With the hero on the walker's own row the blocked horizontal step falls back to the vertical
// one: down toward the hero, up away from it (a level hero counts as below).
TEST_F(CharacterMoves, AFourWayStepWithTheHeroLevelFallsBackToTheVerticalStep)
{
    // Each case gives the move-direction count, toward or away, the hero's column, whether the
    // horizontal step is walled, and the end cell.
    struct Case {
        std::int32_t directions;
        bool toward;
        std::int32_t heroX;
        bool wall;  // the cell the horizontal step leads to
        std::int32_t x, y;
    };
    // The walker on (5, 5), the hero on (heroX, 5).
    const Case cases[] = {
        {4, true, 9, true, 5, 6},  {4, true, 1, true, 5, 6},   {4, false, 1, true, 5, 4},
        {4, false, 9, true, 5, 4}, {8, false, 1, true, 5, 4},  {4, true, 9, false, 6, 5},
        {4, false, 1, false, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.directions) + (c.toward ? " toward " : " away ") + std::to_string(c.heroX) +
                     (c.wall ? " walled" : ""));
        MapSettings settings;
        settings.moveDirections = c.directions;
        MakeMap(20, 15, settings);
        PlaceHeroAt(c.heroX, 5);
        const bool heroRight = c.heroX > 5;
        if (c.wall) {
            // The horizontal step leads right when the walker goes toward a hero on its right or
            // away from one on its left. So away from a hero on (1, 5), the wall goes on (6, 5).
            Wall(heroRight == c.toward ? 6 : 4, 5);
        }
        MapCharacter walker = Character(5, 5);
        if (c.toward) {
            StepTowardHero(map(), walker);
        } else {
            StepAwayFromHero(map(), walker);
        }
        // Unwalled, the horizontal step is taken: going toward (9, 5) or away from (1, 5) both
        // reach (6, 5).
        EXPECT_EQ(walker.cellX, c.x);
        EXPECT_EQ(walker.cellY, c.y);
    }
}

TEST_F(CharacterMoves, ForwardAndBackward)
{
    MapCharacter walker = Character(5, 5);
    // Facing 9 (up-right), forward goes to (6, 4), and backward comes back to (5, 5) while the
    // face stays 9.
    walker.direction = 9;
    StepForward(map(), walker);
    EXPECT_EQ(walker.cellX, 6);
    EXPECT_EQ(walker.cellY, 4);
    StepBackward(map(), walker);
    EXPECT_EQ(walker.cellX, 5);
    EXPECT_EQ(walker.cellY, 5);
    EXPECT_EQ(walker.direction, 9) << "backward keeps the face";
    EXPECT_EQ(walker.directionFixed, 0) << "and gives the fixed flag back";
    // With facing 5, forward then backward must end on the start cell.
    walker.direction = 5;
    StepForward(map(), walker);
    StepBackward(map(), walker);
    EXPECT_EQ(walker.cellX, 5);
    EXPECT_EQ(walker.cellY, 5);
}

TEST_F(CharacterMoves, AJumpInPlaceLastsTwiceFifteenLessTheSpeed)
{
    // A jump by (0, 0) stays on its cell. Frames are counted until the jump ends, capped at 100 so
    // a jump that never ends fails the check instead of looping. Speed 3 gives 2 x (15 - 3) = 24
    // frames.
    for (std::int16_t speed : {0, 3, 6}) {
        MapCharacter jumper = Character(5, 5);
        jumper.moveSpeed = speed;
        JumpBy(map(), jumper, 0, 0);
        int frames = 0;
        while (IsJumping(jumper) && frames < 100) {
            UpdateCharacter(map(), jumper);
            ++frames;
        }
        EXPECT_EQ(frames, 2 * (15 - speed)) << speed;
        EXPECT_EQ(jumper.stepped, 1);
    }
}

TEST_F(CharacterMoves, AJumpFacesTheLongerAxisAndNeedsAPlaceToLand)
{
    // Each case gives the jump offset, the facing expected and the landing cell.
    struct Case {
        std::int32_t hx, hy;
        std::int16_t direction;
        std::int32_t x, y;
    };
    const Case cases[] = {
        {3, 1, 6, 8, 6},   {-3, 1, 4, 2, 6},  {1, 3, 2, 6, 8},  {1, -3, 8, 6, 2},
        {2, 2, 2, 7, 7},   {0, -2, 8, 5, 3},
        {3, -9, 8, 5, 5},  // above the map: faced, not moved
        {std::numeric_limits<std::int32_t>::max(), 0, 6, 5, 5},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), 8, 5, 5},
    };
    // The facing follows the longer axis, and a tie goes vertical, as (2, 2) faces down (2). A
    // landing off the map, as (3, -9) reaching y = -4, faces but does not move, and so do the
    // extreme offsets.
    for (const Case& c : cases) {
        MapCharacter jumper = Character(5, 5);
        JumpBy(map(), jumper, c.hx, c.hy);
        EXPECT_EQ(jumper.direction, c.direction) << c.hx << "," << c.hy;
        EXPECT_EQ(jumper.cellX, c.x) << c.hx << "," << c.hy;
        EXPECT_EQ(jumper.cellY, c.y) << c.hx << "," << c.hy;
        // Right after the call, only a jump that moved counts as running.
        EXPECT_EQ(IsJumping(jumper), c.x != 5 || c.y != 5) << c.hx << "," << c.hy;
    }
    // On a looping map any distance lands; the length is held so the count stays 32-bit.
    map().loopX = 1;
    // From x 5, the largest 32-bit offset must wrap to a landing in 0 to 39, twice the width of
    // 20.
    MapCharacter far = Character(5, 5);
    JumpBy(map(), far, std::numeric_limits<std::int32_t>::max(), 0);
    EXPECT_TRUE(IsJumping(far));
    EXPECT_GT(far.jumpCounter, 0);
    EXPECT_GE(far.cellX, 0);
    EXPECT_LT(far.cellX, 40);
}

TEST_F(CharacterMoves, RandomStepsFollowTheMoveSetting)
{
    // A setting of 6 must never move the walker, 4 must move but never diagonally in 200 tries,
    // and 8 must move diagonally at least once.
    for (std::int32_t setting : {8, 4, 6}) {
        MapSettings settings;
        settings.moveDirections = setting;
        MakeMap(20, 15, settings);
        bool diagonal = false;
        bool moved = false;
        for (int i = 0; i < 200; ++i) {
            // Each try starts a new walker on (5, 5), so only one step is judged.
            MapCharacter walker = Character(5, 5);
            StepRandom(map(), walker);
            moved = moved || walker.cellX != 5 || walker.cellY != 5;
            diagonal = diagonal || (walker.cellX != 5 && walker.cellY != 5);
        }
        EXPECT_EQ(moved, setting != 6) << setting;
        EXPECT_EQ(diagonal, setting == 8) << setting;
    }
}

}  // namespace
