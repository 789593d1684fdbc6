// The hero control: the drag and the launch with its exact velocity and mark, the scripted
// modes while an event runs, the gauge, sparks against the generator, facing, the camera and
// auto-scroll, the afterimages, and script-written words at their extremes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/characters/character_update.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_control.h"
#include "engine/data/data_file_codec.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "tests/engine/characters/character_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace {

using testing_support::Add;
using testing_support::CharacterTest;

class HeroControl : public CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        MakeMap(100, 60);
        PlaceHeroAt(50, 30);
        map().scrollX = 30 * 1024;
        map().scrollY = 15 * 1024;
    }
    void Frame() { UpdateHeroControl(map(), hero, input, memory); }
    MainInterpreter& Main() { return GetMainInterpreter(); }
    static void RunAnEvent()
    {
        LoadInterpreterCommands(GetMainInterpreter(), ShareCommands({Add(1), Add(2)}), -1, -1);
    }
    // The triples of the hero's effect list with codes in [first, end).
    std::vector<std::int32_t> Codes(std::int32_t first, std::int32_t end) const
    {
        std::vector<std::int32_t> codes;
        for (std::size_t i = 0; i + 2 < hero.effectList.size(); i += 3) {
            if (hero.effectList[i] >= first && hero.effectList[i] < end) {
                codes.push_back(hero.effectList[i]);
            }
        }
        return codes;
    }

    HeroControlInput input;
    HeroControlMemory memory;
};

TEST(HeroControlFormulas, DragScaleBySensitivity)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 30}, {49, 99}, {50, 100}, {51, 106}, {100, 400}, {-1000, 30}, {1000, 400}, {30, 72},
    };
    for (auto [sensitivity, k] : cases) {
        EXPECT_EQ(DragScale(sensitivity), k) << sensitivity;
    }
}

TEST(HeroControlFormulas, AfterimageCellsOfTheEightDirectionSheet)
{
    // d: the cell for pattern 0.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 4}, {2, 1}, {3, 10}, {4, 7}, {5, 10}, {6, 13}, {7, 16}, {8, 19}, {9, 22},
    };
    for (auto [d, cell] : cases) {
        EXPECT_EQ(AfterimageCell(d, 0), cell) << d;
        EXPECT_EQ(AfterimageCell(d, 2), cell + 2) << d;
    }
}

TEST_F(HeroControl, AFixedPullLaunchesWithItsExactVelocityAndMark)
{
    hero.pairA = 30;
    hero.pairB = -60;
    memory.launchCharge = 9;  // c = 4
    hero.effectList = {10005, 1, 2, 2000100, 3, 4, 15000, 5, 6};
    const std::int32_t x = hero.preciseX;
    const std::int32_t y = hero.preciseY;
    Frame();
    // Gravity first (5), then -pull x 5 / 3 x 4 / 4.
    EXPECT_EQ(hero.velocityX, -50);
    EXPECT_EQ(hero.velocityY, 5 + 100);
    EXPECT_EQ(hero.pairA, 0);
    EXPECT_EQ(hero.pairB, 0);
    EXPECT_EQ(memory.launchCharge, 0);
    // The sparks went; the mark of power 1 at the angle's point is added.
    std::int64_t a = static_cast<std::int64_t>(-std::atan2(30.0, -60.0) * 10000.0);
    if (a < 0) {
        a += 62831;
    }
    EXPECT_EQ(Codes(10000, 20000).size(), 0u);
    const std::vector<std::int32_t> marks = Codes(2000000, 3000000);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], 2000101);  // the old mark aged by one
    const std::int32_t code = static_cast<std::int32_t>((100000 + a + 2000000) / 100 * 100);
    EXPECT_EQ(marks[1], code + 1);  // and the new one, aged in the same frame
    const std::size_t at = hero.effectList.size() - 3;
    EXPECT_EQ(hero.effectList[at + 1], static_cast<std::int32_t>(x + std::sin(a / 1000.0) * 64.0));
    EXPECT_EQ(hero.effectList[at + 2], static_cast<std::int32_t>(y + std::cos(a / 1000.0) * 64.0));
    // The hero flew by its new velocity.
    EXPECT_EQ(hero.preciseX, x - 50);
    EXPECT_EQ(hero.preciseY, y + 105);
}

TEST_F(HeroControl, ADragBuildsThePullAndTheReleaseLaunches)
{
    input.mouseLeft = true;
    input.mouseDX = 10;
    input.mouseDY = 20;
    Main().dragSensitivity = 60;  // k = 160
    Frame();
    EXPECT_EQ(hero.pairA, 16);
    EXPECT_EQ(hero.pairB, 32);
    EXPECT_EQ(Main().aimingFlag, 1);
    EXPECT_EQ(memory.launchCharge, 1);
    // c was 0 for the preview: the preview is the velocity alone.
    EXPECT_EQ(Main().aimPreviewX, 0);
    EXPECT_EQ(Main().aimPreviewY, 5);
    EXPECT_EQ(map().links.mapWords.chargedPullX, 16 * 1 / 4);
    EXPECT_EQ(map().links.mapWords.chargedPullY, 32 * 1 / 4);
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(hero.pairA, 80);
    EXPECT_EQ(hero.pairB, 160);
    EXPECT_EQ(memory.launchCharge, 5);
    EXPECT_EQ(map().links.mapWords.chargedPullX, 80);
    const std::int32_t vx = hero.velocityX;
    const std::int32_t vy = hero.velocityY;
    input.mouseLeft = false;
    input.mouseDX = 0;
    input.mouseDY = 0;
    Frame();
    EXPECT_EQ(hero.velocityX, vx - 80 * 5 / 3);
    EXPECT_EQ(hero.velocityY, vy + 5 - 160 * 5 / 3);
    EXPECT_EQ(hero.pairA, 0);
    EXPECT_EQ(memory.launchCharge, 0);
    // Power max(80, 160) x 8 / 10 / 64 = 2.
    const std::vector<std::int32_t> marks = Codes(2000000, 3000000);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0] / 100000, 22);
}

TEST_F(HeroControl, AimPreviewLimits)
{
    struct Case {
        std::int32_t limit;
        std::int32_t pairA, pairB;
        std::int32_t previewX, previewY;
    };
    const Case cases[] = {
        {0, -900, -900, 480, 640},     // the limit is at least 480; down 160 more
        {-50, 900, 900, -480, -480},
        {1000, -900, -900, 1000, 960},  // down never past 960
        {1000, 900, 900, -1000, -1000},
        {479, -100, 0, 166, 5},
    };
    for (const Case& c : cases) {
        map().links.mapWords.aimPreviewLimit = c.limit;
        hero.velocityX = 0;
        hero.velocityY = 0;
        hero.pairA = c.pairA;
        hero.pairB = c.pairB;
        memory.launchCharge = 4;
        input.mouseLeft = true;
        Frame();
        EXPECT_EQ(Main().aimPreviewX, c.previewX) << c.limit << " " << c.pairA;
        EXPECT_EQ(Main().aimPreviewY, c.previewY) << c.limit << " " << c.pairB;
    }
}

TEST_F(HeroControl, ADragDuringAnEventLaunchesNothing)
{
    RunAnEvent();
    Main().allowMovement = 1;
    input.mouseLeft = true;
    input.mouseDX = 50;
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(hero.pairA, 0) << i;
    }
    input.mouseLeft = false;
    const std::int32_t vx = hero.velocityX;
    Frame();
    EXPECT_EQ(hero.velocityX, vx);
    EXPECT_TRUE(Codes(2000000, 3000000).empty());
    EXPECT_EQ(memory.launchCharge, 2000);  // 500 a frame while the event runs
}

TEST_F(HeroControl, AScriptedPullLaunchesWithTheFullChargeDuringAnEvent)
{
    RunAnEvent();
    Main().allowMovement = 1;
    map().links.mapWords.controlMode = 1;
    hero.pairA = -300;
    hero.pairB = 0;
    Frame();
    EXPECT_EQ(hero.velocityX, 500);  // 300 x 5 / 3 x 4 / 4
    EXPECT_EQ(hero.pairA, 0);
    const std::vector<std::int32_t> marks = Codes(2000000, 3000000);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0] / 100000, 29);  // power (300 + 0) x 2 / 64 = 9
    EXPECT_EQ(map().links.mapWords.controlMode, 1);  // kept while the event runs

    // Mode 2 only charges; without the event the mode returns to 0.
    map().links.mapWords.controlMode = 2;
    memory.launchCharge = 0;
    hero.pairA = 100;
    Frame();
    EXPECT_EQ(memory.launchCharge, 501);
    EXPECT_EQ(hero.pairA, 100);
    GetMainInterpreter().commands.clear();
    Frame();
    EXPECT_EQ(map().links.mapWords.controlMode, 0);
}

TEST_F(HeroControl, WithoutMovementTheEventFreezesTheHero)
{
    RunAnEvent();
    hero.velocityX = 0;
    hero.velocityY = 0;
    const std::int32_t y = hero.preciseY;
    Frame();
    EXPECT_EQ(hero.velocityY, 0);
    EXPECT_EQ(hero.preciseY, y);
    EXPECT_EQ(hero.direction, kFaceDownRight);  // velocity (0, 0)
}

TEST_F(HeroControl, FacingBySignsAndSlopes)
{
    struct Case {
        std::int32_t vx, vy;
        std::int32_t face;
    };
    // After gravity (+5) the velocity is (vx, vy + 5).
    const Case cases[] = {
        {0, -105, kFaceUp},        {40, -105, kFaceUpRight},  {300, -105, kFaceRight},  {200, -105, kFaceUpRight},
        {-40, -105, kFaceUpLeft},  {-300, -105, kFaceLeft},   {0, 95, kFaceDown},
        {40, 95, kFaceDownRight},  {-40, 95, kFaceDownLeft},  {-300, 95, kFaceLeft},
        {0, -5, kFaceDownRight},   {-1, -5, kFaceLeft},   {1, -105, kFaceUp},
    };
    hero.eightDirGraphics = 1;
    for (const Case& c : cases) {
        hero.velocityX = c.vx;
        hero.velocityY = c.vy;
        Frame();
        EXPECT_EQ(hero.direction, c.face) << c.vx << "," << c.vy;
        PlaceHeroAt(50, 30);
    }
}

TEST_F(HeroControl, TheCameraFollowsPastHalfTheScreen)
{
    struct Case {
        std::int32_t offsetX, offsetY;  // the hero's place on the screen, precise units
        std::int32_t vx, vy;            // before gravity
        std::int32_t scrolledX, scrolledY;
    };
    const Case cases[] = {
        {20480 + 10, 10000, 64, -5, 64, 0},   // right of the middle, moving right
        {20480 - 100, 10000, 64, -5, 0, 0},   // still left of it after the move
        {20000, 10000, -100, -5, -100, 0},    // left of the middle, moving left
        {20800, 10000, -100, -5, 0, 0},
        {10000, 15360 + 10, 0, 45, 0, 50},    // below the middle, falling
        {10000, 15360 - 100, 0, 45, 0, 0},
        {10000, 15000, 0, -205, 0, -200},     // above the middle, rising
    };
    for (const Case& c : cases) {
        map().scrollX = 30 * 1024;
        map().scrollY = 15 * 1024;
        hero.preciseX = map().scrollX + c.offsetX;
        hero.preciseY = map().scrollY + c.offsetY;
        hero.cellX = hero.preciseX / 1024;
        hero.cellY = hero.preciseY / 1024;
        hero.velocityX = c.vx;
        hero.velocityY = c.vy;
        collision = CollisionMemory{};  // a placed hero, not one that jumped there
        Frame();
        EXPECT_EQ(map().scrollX - 30 * 1024, c.scrolledX) << c.offsetX << " " << c.vx;
        EXPECT_EQ(map().scrollY - 15 * 1024, c.scrolledY) << c.offsetY << " " << c.vy;
    }
    // A camera lock holds the view.
    Main().cameraLock = 1;
    hero.preciseX = map().scrollX + 21000;
    hero.velocityX = 64;
    const std::int32_t before = map().scrollX;
    Frame();
    EXPECT_EQ(map().scrollX, before);
}

TEST_F(HeroControl, AutoScrollMovesTheViewUntilTheEdge)
{
    map().links.mapWords.autoScroll = -8;
    map().scrollX = 20;
    Frame();
    EXPECT_EQ(map().scrollX, 12);
    Frame();
    Frame();
    EXPECT_EQ(map().scrollX, 0);
    map().links.mapWords.autoScroll = INT_MIN;  // a script's extreme: no overflow
    map().scrollX = 5000;
    Frame();
    EXPECT_EQ(map().scrollX, 0);
    map().links.mapWords.autoScroll = 8;
    RunAnEvent();
    Frame();
    EXPECT_EQ(map().scrollX, 0);  // not while an event runs
}

TEST_F(HeroControl, GaugeModes)
{
    Main().gaugeEnable = 1;
    Main().gameMode = 0;
    GetVariableStore().SetVariable(2000097, 0);  // capacity 180
    input.decideHeld = true;
    Frame();
    EXPECT_EQ(Main().gaugeCapacity, 180);
    EXPECT_EQ(Main().gaugeActive, 1);
    EXPECT_EQ(Main().gaugeRamp, 1);
    EXPECT_EQ(Main().gaugeLit, 1);
    EXPECT_EQ(Main().gaugeUsed, 1);
    EXPECT_EQ(Main().secondGaugeCounter, 1);
    for (int i = 0; i < 179; ++i) {
        Frame();
    }
    EXPECT_EQ(Main().gaugeUsed, 180);
    EXPECT_EQ(Main().gaugeReady, 0);
    EXPECT_EQ(Main().gaugeActive, 0);
    EXPECT_EQ(Main().gaugeRamp, 30);
    Frame();  // spent: the gauge falls back though decide is held
    EXPECT_EQ(Main().gaugeUsed, 179);
    EXPECT_EQ(Main().gaugeRamp, 29);
    input.decideHeld = false;
    for (int i = 0; i < 90; ++i) {
        Frame();
    }
    EXPECT_EQ(Main().gaugeUsed, 89);
    EXPECT_EQ(Main().gaugeReady, 1);  // 89 x 2 < 180
    EXPECT_EQ(Main().gaugeRamp, 0);
    EXPECT_EQ(Main().gaugeLit, 0);

    // Capacity by game mode.
    const std::pair<std::int32_t, std::int32_t> capacities[] = {{-1, 100000}, {1, 60}, {7, 60}, {0, 180}};
    for (auto [mode, capacity] : capacities) {
        Main().gameMode = mode;
        Frame();
        EXPECT_EQ(Main().gaugeCapacity, capacity) << mode;
    }

    // Mode 1 goes round the capacity.
    Main().gaugeMode = 1;
    Main().gameMode = 1;
    Main().gaugeUsed = 58;
    Frame();
    EXPECT_EQ(Main().gaugeUsed, 59);
    Frame();
    EXPECT_EQ(Main().gaugeUsed, 0);
    EXPECT_EQ(Main().gaugeLit, 1);
    EXPECT_EQ(Main().gaugeActive, 0);
}

TEST_F(HeroControl, AGaugeOfNoSizeAndExtremeScriptWordsNeverOverflow)
{
    // Variable 97 at -1 makes the capacity 0: mode 1 leaves the count.
    GetVariableStore().SetVariable(2000097, -1);
    Main().gaugeMode = 1;
    Main().gaugeUsed = 7;
    Frame();
    EXPECT_EQ(Main().gaugeCapacity, 0);
    EXPECT_EQ(Main().gaugeUsed, 7);
    // Capacity written by a script under another game mode.
    Main().gameMode = 5;
    Main().gaugeCapacity = 0;
    Frame();
    EXPECT_EQ(Main().gaugeUsed, 7);
    Main().gaugeCapacity = -3;
    Main().gaugeUsed = INT_MAX;
    Frame();
    EXPECT_EQ(Main().gaugeUsed, static_cast<std::int32_t>((static_cast<std::int64_t>(INT_MAX) + 1) % -3));
    Main().gaugeMode = 0;
    Main().gameMode = 0;
    GetVariableStore().SetVariable(2000097, INT_MAX);
    Main().gaugeUsed = INT_MAX;
    Main().secondGaugeCounter = INT_MAX;
    Main().gaugeEnable = 1;
    Main().gaugeReady = 1;
    input.decideHeld = true;
    Frame();
    EXPECT_EQ(Main().gaugeCapacity, INT_MAX);
    EXPECT_EQ(Main().gaugeUsed, INT_MAX);
    EXPECT_EQ(Main().secondGaugeCounter, INT_MAX);
    Main().gaugeUsed = INT_MIN;
    input.decideHeld = false;
    Frame();
    EXPECT_EQ(Main().gaugeUsed, 0);

    // Pulls, velocities and gravity at their extremes.
    struct Case {
        std::int32_t pairA, pairB, vx, vy, gravity;
        bool drag;
    };
    const Case cases[] = {
        {INT_MIN, INT_MIN, 0, 0, 5, false}, {INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, false},
        {INT_MIN, 0, INT_MIN, INT_MAX, INT_MIN, true}, {0, INT_MAX, 0, INT_MAX, 5, true},
    };
    for (const Case& c : cases) {
        PlaceHeroAt(50, 30);
        hero.pairA = c.pairA;
        hero.pairB = c.pairB;
        hero.velocityX = c.vx;
        hero.velocityY = c.vy;
        Main().heroGravity = c.gravity;
        memory.launchCharge = INT_MAX;
        input.mouseLeft = c.drag;
        input.mouseDX = c.drag ? INT_MIN : 0;
        input.mouseDY = c.drag ? INT_MAX : 0;
        Main().dragSensitivity = 100;
        Frame();
        EXPECT_GE(hero.velocityX, -958 - 1000);
        EXPECT_GE(hero.pairA, -960);
        EXPECT_LE(hero.pairA, 960);
        EXPECT_LE(std::abs(map().links.mapWords.chargedPullX), 960);
    }
}

TEST_F(HeroControl, SparksDrawFromTheGeneratorEveryNthCount)
{
    // A full pull (|960| + |960| > 1280): n = 1, a spark every frame, two draws each.
    hero.pairA = 900;
    hero.pairB = -900;
    memory.launchCharge = 4;
    input.mouseLeft = true;
    CRuntimeSrand(777);
    Frame();
    const int after = CRuntimeRand();
    EXPECT_EQ(Codes(10000, 20000).size(), 1u);
    EXPECT_EQ(hero.sparkClock, 1);
    // The frame took exactly two draws from the generator.
    CRuntimeSrand(777);
    CRuntimeRand();
    CRuntimeRand();
    EXPECT_EQ(CRuntimeRand(), after);

    // A small pull: n = clamp((1280 - 40 - 0) / 128, 1, 5) = 5.
    hero.effectList.clear();
    hero.pairA = 40;
    hero.pairB = 0;
    hero.sparkClock = -1;
    int sparks = 0;
    for (int i = 1; i <= 30; ++i) {
        CRuntimeSrand(5);
        Frame();
        const bool drew = CRuntimeRand() != [] {
            CRuntimeSrand(5);
            return CRuntimeRand();
        }();
        // The clock starts from -1: 0 in the first frame.
        EXPECT_EQ(hero.sparkClock, (i - 1) % 30);
        const bool due = ((i - 1) % 30) % 5 == 0;
        EXPECT_EQ(drew, due) << i;
        sparks += due ? 1 : 0;
    }
    EXPECT_EQ(sparks, 6);
    // Mode 3 or no charged pull: the clock stops at -1.
    map().links.mapWords.controlMode = 3;
    RunAnEvent();
    Frame();
    EXPECT_EQ(hero.sparkClock, -1);
}

TEST_F(HeroControl, AfterimagesShiftWithTheParity)
{
    hero.direction = kFaceLeft;
    hero.pattern = 1;
    RunAnEvent();  // still: nothing turns the hero
    Frame();
    EXPECT_EQ(memory.parity, 1);
    EXPECT_EQ(hero.trailCell[0], AfterimageCell(hero.direction, hero.pattern) + 200);
    EXPECT_EQ(hero.trailX[0], hero.preciseX);
    Frame();
    EXPECT_EQ(memory.parity, 0);
    EXPECT_EQ(hero.trailCell[0], AfterimageCell(hero.direction, hero.pattern) + 100);
    EXPECT_EQ(hero.trailCell[1], AfterimageCell(hero.direction, hero.pattern) + 200);
    for (int i = 0; i < 25; ++i) {
        Frame();
    }
    EXPECT_NE(hero.trailCell[19], 0);
}

TEST_F(HeroControl, CellStepsFollowTheDirectionUnlessSomethingHoldsThem)
{
    struct Case {
        bool eventRuns, window, transition, forced;
        bool steps;
    };
    const Case cases[] = {
        {false, false, false, false, true},  {true, false, false, false, false},
        {false, true, false, false, false},  {false, false, true, false, false},
        {false, false, false, true, false},
    };
    for (const Case& c : cases) {
        PlaceHeroAt(50, 30);
        hero.velocityX = 0;
        hero.velocityY = 0;
        hero.moving = 0;
        GetMainInterpreter().commands.clear();
        if (c.eventRuns) {
            RunAnEvent();
        }
        map().links.mapWords.windowActive = c.window ? 1 : 0;
        map().links.mapWords.transitionHolds = c.transition ? 1 : 0;
        hero.routeForced = c.forced ? 1 : 0;
        input.dir8 = 6;
        Frame();
        EXPECT_EQ(hero.trailPushed != 0, c.steps) << c.eventRuns << c.window << c.transition << c.forced;
        hero.trailPushed = 0;
    }
}

// A cell step starts only from the cell's origin, and the free motion works the cell out of the
// position again in the same frame: a key turns the hero and records the step, and moves nothing.
// A hero resting on the ground sits below its cell's top, so a key does nothing to it at all.
TEST_F(HeroControl, ACellStepStartsOnlyOnTheCellsOriginAndTheFreeMotionKeepsItsPlace)
{
    struct Case {
        std::int32_t dir8;
        bool onOrigin;
        std::int32_t facing;  // after the frame
        std::int32_t trail;   // the trail's newest step; 0: none
    };
    const Case cases[] = {
        {4, false, kFaceDown, 0}, {6, false, kFaceDown, 0},  // resting: its velocity turns it down
        {4, true, kFaceLeft, 4},  {6, true, kFaceRight, 6},  // on the origin: the step turns it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.dir8 << (c.onOrigin ? " on the origin" : " resting"));
        MakeMap(100, 60);
        for (std::int32_t x = 40; x <= 60; ++x) {
            Wall(x, 31);
        }
        collision = CollisionMemory{};
        map().links.mapWords.landed = 0;
        PlaceHeroAt(50, 30);
        hero.velocityX = 0;
        hero.velocityY = 0;
        input.dir8 = 0;
        if (!c.onOrigin) {
            for (int i = 0; i < 60; ++i) {
                Frame();  // falls onto the floor and rests there
            }
            ASSERT_NE(map().links.mapWords.landed, 0);
            ASSERT_NE(hero.preciseY, 30 * 1024);
        }
        hero.trailList.clear();
        hero.trailPushed = 0;
        const std::int32_t preciseX = hero.preciseX;
        input.dir8 = c.dir8;
        Frame();
        EXPECT_EQ(hero.cellX, 50);
        EXPECT_EQ(hero.cellY, 30);
        EXPECT_EQ(hero.preciseX, preciseX);
        EXPECT_EQ(hero.direction, c.facing);
        if (c.trail != 0) {
            ASSERT_FALSE(hero.trailList.empty());
            EXPECT_EQ(hero.trailList.front(), c.trail);
        } else {
            EXPECT_TRUE(hero.trailList.empty()) << "a resting hero takes no step";
        }
        if (!c.onOrigin) {
            // Held on, the key moves the resting hero no further.
            for (int i = 0; i < 30; ++i) {
                Frame();
            }
            EXPECT_EQ(hero.preciseX, preciseX);
            EXPECT_EQ(hero.cellX, 50);
        }
    }
}

TEST_F(HeroControl, ASteadyFrameAllocatesNothing)
{
    input.mouseLeft = true;
    input.mouseDX = 3;
    input.decideHeld = true;
    Main().gaugeEnable = 1;
    hero.effectList.reserve(300);
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    testing_support::CountAllocations count;
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(count.Count(), 0);
}

}  // namespace
