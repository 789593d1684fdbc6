/*
 * Checks the front-screen timer against a virtual clock, with a copy callback that only counts its
 * calls. Each test arms the timer, advances the clock and calls RunFrontScreenTimer by hand; a
 * return of 1 means the timer fired. The fixture resets the display state and installs the
 * callback before each test, then kills the timer and removes the callback afterwards, so no armed
 * timer carries into the next test.
 */
#include "media/display/core/front_screen_timer.h"

#include <gtest/gtest.h>

#include "media/display/core/display_state.h"
#include "platform/clock/clock.h"

namespace {

int g_copies = 0;

class FrontScreenTimerTest : public ::testing::Test {
protected:
    // The clock starts 16 ms before the 32-bit millisecond count wraps: 0xFFFFFFF0 + 16 lands on
    // 0, so the first period spans the wrap.
    FrontScreenTimerTest() : clock_(platform::VirtualClock::AtMilliseconds(0xFFFFFFF0u)), scoped_(clock_)
    {
        ResetDisplayState();
        g_copies = 0;
        SetFrontScreenCopy([] { return ++g_copies, 0; });
    }
    ~FrontScreenTimerTest() override
    {
        KillFrontScreenTimer();
        SetFrontScreenCopy(nullptr);
        ResetDisplayState();
    }
    platform::VirtualClock clock_;
    platform::ScopedClock scoped_;
};

TEST_F(FrontScreenTimerTest, CopiesEvery17MillisecondsAcrossTheClockWrap)
{
    // Sets a primary surface so the timer copies rather than stopping, which it does without one
    // in the next test.
    TheDisplayState().primarySurface = reinterpret_cast<platform::ddraw::Surface*>(&g_copies);
    ArmFrontScreenTimer();
    // 16 ms is one short of the period, so nothing runs; the 17th millisecond fires it.
    clock_.AdvanceMilliseconds(16);
    EXPECT_EQ(RunFrontScreenTimer(), 0);
    clock_.AdvanceMilliseconds(1);
    EXPECT_EQ(RunFrontScreenTimer(), 1);
    EXPECT_EQ(g_copies, 1);
    EXPECT_TRUE(IsFrontScreenTimerArmed());
    clock_.AdvanceMilliseconds(17);
    EXPECT_EQ(RunFrontScreenTimer(), 1);
    EXPECT_EQ(g_copies, 2);
}

TEST_F(FrontScreenTimerTest, StopsWithoutAPrimarySurface)
{
    ArmFrontScreenTimer();
    clock_.AdvanceMilliseconds(17);
    EXPECT_EQ(RunFrontScreenTimer(), 1);
    EXPECT_EQ(g_copies, 0);
    EXPECT_FALSE(IsFrontScreenTimerArmed());
}

TEST_F(FrontScreenTimerTest, KilledTimerDoesNotRun)
{
    ArmFrontScreenTimer();
    KillFrontScreenTimer();
    clock_.AdvanceMilliseconds(100);
    EXPECT_EQ(RunFrontScreenTimer(), 0);
}

}  // namespace
