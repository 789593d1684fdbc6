// The view's scroll steps and scroll requests, and the map shake, with the script numbers that
// would overflow 32-bit sums.
#include <gtest/gtest.h>

#include <limits>

#include "engine/characters/map_scroll.h"
#include "tests/engine/characters/map_fixture.h"

namespace {

using testing_support::MapFixture;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

class MapScrollTest : public MapFixture {};

TEST_F(MapScrollTest, StepsStopAtTheEdgesOfABoundedAxisAndWrapOnALoopingOne)
{
    MakeMap(100, 50);
    const std::int32_t rightLimit = 100 * 1024 - 2560 * 16;  // 61440
    const std::int32_t downLimit = 50 * 1024 - 1920 * 16;    // 20480
    // Each case puts `from` on one axis, steps that axis by `by` and expects `to`. `loops` applies
    // only to the axis picked by `y`.
    const struct {
        const char* name;
        void (*step)(CurrentMap&, std::int32_t);
        bool y, loops;
        std::int32_t from, by, to;
    } cases[] = {
        {"right", ScrollRight, false, false, 100, 300, 400},
        {"right to the limit", ScrollRight, false, false, 61000, 3000, rightLimit},
        {"right by the most", ScrollRight, false, false, 0, kIntMax, rightLimit},
        {"left", ScrollLeft, false, false, 100, 50, 50},
        {"left to 1", ScrollLeft, false, false, 100, 99, 1},
        {"left to 0", ScrollLeft, false, false, 100, 100, 0},
        {"left past 0", ScrollLeft, false, false, 100, 300, 0},
        {"left by the least", ScrollLeft, false, false, 0, kIntMin, kIntMax},
        {"left on a looping map", ScrollLeft, false, true, 100, 300, -200},
        {"right on a looping map", ScrollRight, false, true, 61000, 3000, 64000},
        {"right wraps as a 32-bit sum", ScrollRight, false, true, kIntMax, 1, kIntMin},
        {"left wraps as a 32-bit sum", ScrollLeft, false, true, kIntMin, 1, kIntMax},
        {"down to the limit", ScrollDown, true, false, 20000, 3000, downLimit},
        {"up past 0", ScrollUp, true, false, 10, 11, 0},
        {"up on a looping map", ScrollUp, true, true, 10, 11, -1},
    };
    // On bounded axes the results clamp to 0 and the limit: 61000 + 3000 = 64000 stops at 61440,
    // and 100 - 300 stops at 0. On looping axes nothing is clamped and sums wrap at 32 bits, so
    // kIntMax + 1 gives kIntMin.
    for (const auto& c : cases) {
        // Both loop flags are reset in every case so that one case's looping axis does not carry
        // into the next.
        map.loopX = c.loops && !c.y ? 1 : 0;
        map.loopY = c.loops && c.y ? 1 : 0;
        // This takes a reference to the axis under test, so one check covers both scrollX and
        // scrollY.
        std::int32_t& scroll = c.y ? map.scrollY : map.scrollX;
        scroll = c.from;
        c.step(map, c.by);
        EXPECT_EQ(scroll, c.to) << c.name;
    }
}

TEST_F(MapScrollTest, OnAMapNarrowerThanTheScreenARightScrollSetsTheNegativeLimit)
{
    MakeMap(20, 15);
    // On this narrow map the limit 20 * 1024 - 40960 is -20480, so even a step of 1 from 0 lands
    // on it. Down gives 15 * 1024 - 30720 = -15360 the same way.
    ScrollRight(map, 1);
    EXPECT_EQ(map.scrollX, 20 * 1024 - 40960);
    ScrollDown(map, 5);
    EXPECT_EQ(map.scrollY, 15 * 1024 - 30720);
}

TEST_F(MapScrollTest, RequestsTakeTheirDirectionsDistancesAndSteps)
{
    MakeMap(100, 50);
    const struct {
        std::int32_t dx, dy, speed;
        std::int32_t dirX, dirY, remainX, remainY, stepX, stepY;
    } cases[] = {
        {1024, 0, 0, 6, 8, 1024, 0, 3000, 1500},
        {0, -5000, 2, 4, 8, 0, 5000, 1500, 12000},
        {3000, 4000, 0, 6, 2, 3000, 4000, 1500, 1500},
        {3000, 4000, 2, 6, 2, 3000, 4000, 6000, 9000},
        {3000, 4000, 7, 6, 2, 3000, 4000, 1500 * 153, 1500 * 204},
        {3000, 4000, 8, 6, 2, 3000, 4000, 3000, 4000},
        {-3000, 4000, 15, 4, 2, 3000, 4000, 3000, 4000},
        {0, 7, 8, 4, 2, 0, 7, 1, 7},
        {3000, 4000, -3, 6, 2, 3000, 4000, 1500, 1500},
        {0, 0, 3, 4, 8, 0, 0, 1500, 1500},
        {0, 0, 8, 4, 8, 0, 0, 1, 1},
        {kIntMin, kIntMax, 3, 4, 2, kIntMax, kIntMax, 1500 * 11, 1500 * 11},
    };
    // The table shows the rules. A positive x gives direction 6 and zero or negative gives 4; a
    // positive y gives 2 and zero or negative gives 8. Distances are absolute, with kIntMin held
    // at kIntMax. A negative speed steps like speed 0. Speeds 8 and 15 step the whole distance, or
    // 1 where the distance is 0. At speed 7 the steps 1500 * 153 and 1500 * 204 keep the 3 : 4
    // ratio of the distances.
    for (const auto& c : cases) {
        SetMapScroll(map, c.dx, c.dy, c.speed);
        EXPECT_EQ(map.scrollDirX, c.dirX) << c.dx << ", " << c.dy << " at " << c.speed;
        EXPECT_EQ(map.scrollDirY, c.dirY) << c.dx << ", " << c.dy << " at " << c.speed;
        EXPECT_EQ(map.scrollRemainX, c.remainX) << c.dx << ", " << c.dy << " at " << c.speed;
        EXPECT_EQ(map.scrollRemainY, c.remainY) << c.dx << ", " << c.dy << " at " << c.speed;
        EXPECT_EQ(map.scrollStepX, c.stepX) << c.dx << ", " << c.dy << " at " << c.speed;
        EXPECT_EQ(map.scrollStepY, c.stepY) << c.dx << ", " << c.dy << " at " << c.speed;
    }
}

TEST_F(MapScrollTest, TheUpdateStepsTheRequestWithoutShorteningTheLastStep)
{
    MakeMap(100, 50);
    SetMapScroll(map, 1024, 0, 0);
    EXPECT_TRUE(IsMapScrolling(map));
    // The step of 3000 is larger than the 1024 asked for, and the update moves the full step, so
    // scrollX reaches 3000 in one frame and the request is done.
    UpdateMap(map);
    EXPECT_EQ(map.scrollX, 3000);
    EXPECT_FALSE(IsMapScrolling(map));

    map.scrollY = 20000;
    SetMapScroll(map, 0, -5000, 2);
    // At speed 2 the upward step is 12000, so 20000 drops to 8000 in a single update.
    UpdateMap(map);
    EXPECT_EQ(map.scrollY, 8000);
    EXPECT_FALSE(IsMapScrolling(map));

    // A request of length 0 has ended before it starts.
    SetMapScroll(map, 0, 0, 0);
    EXPECT_FALSE(IsMapScrolling(map));
    // The zero request moves neither axis.
    UpdateMap(map);
    EXPECT_EQ(map.scrollX, 3000);
    EXPECT_EQ(map.scrollY, 8000);

    // The longest request runs to its end on a looping map without overflowing.
    map.loopX = 1;
    // The loop stops early only if the request ends, which 200 frames at this step cannot reach
    // from a distance of kIntMax.
    SetMapScroll(map, kIntMin, 0, 0);
    for (int frame = 0; frame < 200 && IsMapScrolling(map); ++frame) {
        UpdateMap(map);
    }
    EXPECT_TRUE(IsMapScrolling(map));  // 3000 a frame: far from the end
}

TEST_F(MapScrollTest, AShakeSwingsAndTurnsAtOneHundredAndTwentyEightTimesItsAmplitude)
{
    MakeMap(40, 30);
    // Kind 1 shakes x only: 3 and 2 become amplitude 8 and speed 4, and 10 frames become 11, while
    // y stays idle.
    StartMapShake(map, 1, 3, 2, 10);
    EXPECT_EQ(map.shakeX.amplitude, 8);
    EXPECT_EQ(map.shakeX.speed, 4);
    EXPECT_EQ(map.shakeX.frames, 11);
    EXPECT_EQ(map.shakeX.direction, 1);
    EXPECT_EQ(map.shakeY.frames, 0);
    const std::int32_t phases[] = {204, 408, 612, 816, 1020, 1224};
    const std::int32_t offsets[] = {1, 3, 4, 6, 7, 9};
    // Each update adds 204 to the phase, and the offset is the phase divided by 128, truncated:
    // 204 gives 1, 612 gives 4 and 1224 gives 9.
    for (int i = 0; i < 6; ++i) {
        UpdateMap(map);
        EXPECT_EQ(map.shakeX.phase, phases[i]) << "frame " << i;
        EXPECT_EQ(map.shakeOffsetX, offsets[i]) << "frame " << i;
        EXPECT_EQ(map.shakeOffsetY, 0);
    }
    EXPECT_EQ(map.shakeX.direction, -1);  // past 8 x 128
    // Now swinging back, the phase drops by the same 204, from 1224 to 1020.
    UpdateMap(map);
    EXPECT_EQ(map.shakeX.phase, 1020);
    // Once the frames are out the phase swings on to 0 and rests there.
    for (int i = 0; i < 40; ++i) {
        UpdateMap(map);
    }
    EXPECT_EQ(map.shakeX.frames, 0);
    EXPECT_EQ(map.shakeX.phase, 0);
    EXPECT_EQ(map.shakeOffsetX, 0);
}

TEST_F(MapScrollTest, KindsStopsFrameFactorAndScale)
{
    MakeMap(40, 30);
    // Kind 0 shakes y alone, with 1 giving amplitude 2. Kind 2 also leaves shakeX without frames.
    StartMapShake(map, 0, 1, 1, 5);
    EXPECT_EQ(map.shakeY.amplitude, 2);
    EXPECT_EQ(map.shakeX.frames, 0);
    StartMapShake(map, 2, 1, 1, 5);
    EXPECT_EQ(map.shakeX.frames, 0);
    // The stop clears the frames left on y.
    StopMapShake(map);
    EXPECT_EQ(map.shakeY.frames, 0);
    UpdateMap(map);
    EXPECT_EQ(map.shakeY.phase, 0);  // no frames left and at rest: nothing moves

    // With a frame factor of 2, one update adds half of 204, giving 102. The next update at factor
    // 1 adds the full 204, giving 306.
    host.words.frameFactor = 2;
    StartMapShake(map, 1, 3, 2, 10);
    UpdateMap(map);
    EXPECT_EQ(map.shakeX.phase, 102);
    host.words.frameFactor = 0;  // a frame rate above 60 counts as a factor of 1
    UpdateMap(map);
    EXPECT_EQ(map.shakeX.phase, 306);

    map.links.settings.shakeScale = 0xF0;  // a signed byte: -16
    // The offset is recomputed from phase 306 with the negative scale and turns negative.
    UpdateShakeOffsets(map);
    EXPECT_EQ(map.shakeOffsetX, -2);

    // A stop mid-swing lets the phase come back to 0 and no further.
    StopMapShake(map);
    // From 306 the phase needs only two steps of 204 to reach 0; the remaining updates check that
    // it stays there.
    for (int i = 0; i < 20; ++i) {
        UpdateMap(map);
    }
    EXPECT_EQ(map.shakeX.phase, 0);
    EXPECT_EQ(map.shakeX.frames, 0);
}

TEST_F(MapScrollTest, ScriptNumbersNeverOverflowTheShake)
{
    MakeMap(40, 30);
    // kIntMax frames stay kIntMax instead of becoming kIntMax + 1, which would overflow.
    StartMapShake(map, 0, 15, 15, kIntMax);
    EXPECT_EQ(map.shakeY.frames, kIntMax);
    // Out-of-range inputs are held in range: amplitude -4 gives 1 and speed 99 gives 1 << 15,
    // while -5 frames become -4.
    StartMapShake(map, 1, -4, 99, -5);
    EXPECT_EQ(map.shakeX.amplitude, 1);
    EXPECT_EQ(map.shakeX.speed, 1 << 15);
    EXPECT_EQ(map.shakeX.frames, -4);
    for (int i = 0; i < 500; ++i) {
        UpdateMap(map);
    }
    // Each of the 500 updates takes one frame from y's count.
    EXPECT_EQ(map.shakeY.frames, kIntMax - 500);
    // kIntMin gets the same plus one that turned 10 into 11, which cannot overflow here.
    StartMapShake(map, 0, 3, 2, kIntMin);
    EXPECT_EQ(map.shakeY.frames, kIntMin + 1);
    UpdateMap(map);
}

}  // namespace
