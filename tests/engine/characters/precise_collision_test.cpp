// The pixel collision of the free motion, each branch with fixed numbers: side bounces, landing
// and floor bounces, the ceiling count, the three candidates out of a blocked chip, an event
// taken for a wall, the jump guard and the entered flag.
#include <gtest/gtest.h>

#include "engine/characters/precise_collision.h"
#include "tests/engine/characters/map_fixture.h"

namespace {

using testing_support::MapFixture;

constexpr std::int32_t kU = 1024;  // one cell at tile size 16
constexpr std::int32_t kWall = 1;

struct Motion {
    std::int32_t x, y, vx, vy;
};

class PreciseCollisionTest : public MapFixture {
protected:
    PreciseCollisionTest()
    {
        MakeMap(20, 15);
        SetPlainChipFlag(kWall, 0x0F);
        mapWords.restitution = 3;
        GetMainInterpreter().gameMode = 0;
        GetMainInterpreter().ceilingCounter = 0;
    }

    // One call. Unless `keepMemory`, the memory holds no history, so the jump guard has nothing
    // to take a long bounce back to.
    Motion Step(Motion m, bool keepMemory = false)
    {
        if (!keepMemory) {
            collision = CollisionMemory{};
            collision.started = true;
        }
        EXPECT_TRUE(ResolvePreciseCollision(map, m.vx, m.vy, m.x, m.y));
        return m;
    }
    void Wall(std::int32_t x, std::int32_t y) { SetTile(0, x, y, kWall); }
};

void ExpectMotion(const Motion& got, const Motion& expected, const char* name)
{
    EXPECT_EQ(got.x, expected.x) << name;
    EXPECT_EQ(got.y, expected.y) << name;
    EXPECT_EQ(got.vx, expected.vx) << name;
    EXPECT_EQ(got.vy, expected.vy) << name;
}

TEST_F(PreciseCollisionTest, FreeCellsLeaveTheMotionAlone)
{
    const Motion m{5 * kU + 600, 5 * kU + 600, 100, 50};
    ExpectMotion(Step(m), m, "free");
    EXPECT_EQ(mapWords.collided, 0);
    EXPECT_EQ(mapWords.landed, 0);
}

TEST_F(PreciseCollisionTest, SideBouncesKeepThreeTenthsAndHalveTheFallInGameModeMinusOne)
{
    Wall(6, 5);
    Wall(4, 5);
    const std::int32_t x = 5 * kU + 600;  // past the middle of the cell: the right side counts
    ExpectMotion(Step({x, 5 * kU + 100, 100, 41}), {11264 - x - 192, 5 * kU + 100, -30, 41}, "right");
    EXPECT_EQ(mapWords.collided, 1);
    EXPECT_EQ(mapWords.landed, 0);
    // Before the middle only the left side counts.
    const std::int32_t left = 5 * kU + 400;
    ExpectMotion(Step({left, 5 * kU + 100, -100, 41}), {left + 192, 5 * kU + 100, 30, 41}, "left");
    GetMainInterpreter().gameMode = -1;
    ExpectMotion(Step({left, 5 * kU + 100, -100, 41}), {left + 192, 5 * kU + 100, 30, 20}, "left, halved");
    // Moving right before the middle: no side.
    ExpectMotion(Step({left, 5 * kU + 100, 100, 41}), {left, 5 * kU + 100, 100, 41}, "right, before the middle");
}

TEST_F(PreciseCollisionTest, FloorsLandSlowFallsAndBounceFastOnes)
{
    Wall(5, 6);
    const std::int32_t y = 5 * kU + 600;
    const std::int32_t bounced = 2 * (6 * kU - kU / 2) - y + 8;
    ExpectMotion(Step({5 * kU + 100, y, 100, 50}), {5 * kU + 100, bounced, 50, 0}, "landing");
    EXPECT_EQ(mapWords.landed, 1);
    ExpectMotion(Step({5 * kU + 100, y, 100, 200}), {5 * kU + 100, bounced, 50, -60}, "slow bounce");
    EXPECT_EQ(mapWords.landed, 0);
    ExpectMotion(Step({5 * kU + 100, y, 100, 500}), {5 * kU + 100, bounced, 100, -150}, "fast bounce");
    // Above the middle of the cell the floor is not reached yet.
    ExpectMotion(Step({5 * kU + 100, 5 * kU + 400, 100, 50}), {5 * kU + 100, 5 * kU + 400, 100, 50}, "above");
}

TEST_F(PreciseCollisionTest, ACeilingCountsAndThrowsTheMotionDown)
{
    Wall(5, 4);
    const std::int32_t y = 5 * kU + 1200 - kU;  // 176 into the cell: within the ceiling margin
    ExpectMotion(Step({5 * kU + 100, y, 100, -100}), {5 * kU + 100, y + 320, 50, 30}, "ceiling");
    EXPECT_EQ(GetMainInterpreter().ceilingCounter, 1);
    EXPECT_EQ(mapWords.landed, 0);
    // A rise too slow to keep any speed after the bounce counts as landed.
    ExpectMotion(Step({5 * kU + 100, y, 100, -1}), {5 * kU + 100, y + 320, 50, 0}, "barely rising");
    EXPECT_EQ(GetMainInterpreter().ceilingCounter, 2);
    EXPECT_EQ(mapWords.landed, 1);
}

TEST_F(PreciseCollisionTest, InsideABlockedChipTheFirstFreeCandidateIsTaken)
{
    const Motion m{5 * kU + 600, 5 * kU + 600, 100, 50};
    const Motion xBounce{11264 - m.x - 1152, m.y, -30, 50};
    const Motion yBounce{m.x, 2 * (5 * kU - kU / 2) - m.y - 32, 50, 0};
    const Motion both{11264 - m.x - 192, 2 * (6 * kU - kU / 2) - m.y - 32, -50, 0};
    Wall(5, 5);
    ExpectMotion(Step(m), xBounce, "x bounce");
    EXPECT_EQ(mapWords.collided, 1);
    EXPECT_EQ(mapWords.landed, 0);
    Wall(4, 5);  // the x bounce lands in a wall
    ExpectMotion(Step(m), yBounce, "y bounce");
    EXPECT_EQ(mapWords.landed, 1);
    Wall(5, 3);  // so does the y bounce: the third is taken whatever it meets
    ExpectMotion(Step(m), both, "both");
    EXPECT_EQ(mapWords.landed, 1);
    GetMainInterpreter().gameMode = -1;
    ExpectMotion(Step({m.x, m.y, 100, 500}), {both.x, both.y, -100, -75}, "both, fast and halved");
    EXPECT_EQ(mapWords.landed, 0);
}

TEST_F(PreciseCollisionTest, AnEventWithRouteFlag7IsAWallAndMovesTheFloorOneCell)
{
    MapEvent& event = AddEvent(3, 5, 5, -1);
    event.routeFlag7 = 1;
    const Motion m{5 * kU + 600, 5 * kU + 600, 100, 50};
    event.preciseX = m.x - 300;
    event.preciseY = m.y - 300;
    Wall(4, 5);  // the x bounce is not free
    // The y bounce measures from the next row down, as an event is involved.
    const std::int32_t y = 2 * (6 * kU - kU / 2) - m.y - 32;
    const Motion result = Step(m);
    EXPECT_EQ(mapWords.collided, 1);
    // The candidate at the bounced place is still within a cell of the event: the third is
    // taken.
    ExpectMotion(result, {11264 - m.x - 192, y, -50, 0}, "event");
    map.events[0].routeFlag7 = 0;
    ExpectMotion(Step(m), m, "no flag");
}

TEST_F(PreciseCollisionTest, AStepTooLongForOneFrameIsTakenBackFromTheHistory)
{
    // The first call of the run fills the history with its position.
    Motion m{3000, 3000, 0, 0};
    Step(m, true);
    EXPECT_TRUE(collision.started);
    EXPECT_EQ(collision.historyX[9], 3000);
    EXPECT_EQ(collision.stepCounter, 1);
    // 2000 units in one frame: back to the position three entries ago.
    m = Step({5000, 3000, 0, 0}, true);
    EXPECT_EQ(m.x, 3000);
    EXPECT_EQ(collision.stepCounter, 1);
    EXPECT_EQ(collision.historyX[0], 3000);
    EXPECT_EQ(collision.historyX[1], 3000);
    // Steps of 900 are allowed.
    for (int i = 1; i <= 4; ++i) {
        m = Step({3000 + 900 * i, 3000, 0, 0}, true);
        EXPECT_EQ(m.x, 3000 + 900 * i);
    }
    EXPECT_EQ(collision.stepCounter, 5);
    // With the counter at 3 or more the entry two back is taken.
    m = Step({20000, 3000, 0, 0}, true);
    EXPECT_EQ(m.x, 3000 + 900 * 2);
    EXPECT_EQ(collision.stepCounter, 1);
}

TEST_F(PreciseCollisionTest, AnEmptyHistoryKeepsTheLongStepAndEnteringAMapRefillsIt)
{
    Step({0, 0, 0, 0}, true);
    Motion m = Step({5000, 0, 0, 0}, true);
    EXPECT_EQ(m.x, 5000);  // the history holds zeros: nothing to go back to
    map.enteredFlag = 1;
    m = Step({9000, 4000, 0, 0}, true);
    EXPECT_EQ(map.enteredFlag, 0);
    // The jump from 5000 is taken back to the refilled present position.
    EXPECT_EQ(m.x, 9000);
    EXPECT_EQ(collision.historyX[5], 9000);
    EXPECT_EQ(collision.historyY[9], 4000);
}

TEST_F(PreciseCollisionTest, ExtremePositionsAndSpeedsStayDefined)
{
    Wall(0, 0);
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const std::int32_t small = std::numeric_limits<std::int32_t>::min();
    const Motion cases[] = {{big, big, big, big}, {small, small, small, small}, {0, 0, small, big}, {-1, -1, -1, -1}};
    for (const Motion& m : cases) {
        Step(m);
        Step(m, true);
    }
}

}  // namespace
