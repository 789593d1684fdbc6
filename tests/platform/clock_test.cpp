/*
 * Each clock test installs a VirtualClock through a ScopedClock, which stays in force until the
 * scope ends, so the platform's time and sleep calls read and move the test's clock instead of the
 * real one. The tests check that milliseconds wrap at 32 bits while microseconds keep counting,
 * that a sleep moves only the virtual time, and that the calendar conversion gives sane local
 * fields.
 */
#include "platform/clock/clock.h"
#include "platform/clock/calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, VirtualClockWrapsMillisecondsAt32Bits)
{
    platform::VirtualClock clock = platform::VirtualClock::AtMilliseconds(0xFFFFFFFEu);
    platform::ScopedClock installed(clock);
    EXPECT_EQ(platform::NowMilliseconds(), 0xFFFFFFFEu);
    clock.AdvanceMilliseconds(3);
    // 0xFFFFFFFE + 3 is 0x100000001, whose low 32 bits are 1.
    EXPECT_EQ(platform::NowMilliseconds(), 1u);
    // Microseconds do not wrap: the full 4294967297 ms times 1000.
    EXPECT_EQ(platform::NowMicroseconds(), (0xFFFFFFFEull + 3) * 1000);
}

TEST(Clock, SleepingMovesTheVirtualClockOnly)
{
    platform::VirtualClock clock(5000);
    std::uint32_t seen = 0;
    clock.OnSleep([&](std::uint32_t ms) { seen += ms; });
    {
        platform::ScopedClock installed(clock);
        platform::SleepMilliseconds(250);
        platform::SleepMilliseconds(0);  // still moves, so polling loops make progress
        // The clock started at 5000 µs; the 250 ms sleep adds 250000 µs and the zero sleep adds
        // 1000 µs more, though the callback's sum counts only the 250.
        EXPECT_EQ(platform::NowMicroseconds(), 5000u + 251000u);
        EXPECT_EQ(clock.SleepCount(), 2u);
        EXPECT_EQ(seen, 250u);
    }
    EXPECT_NE(&platform::CurrentClock(), &clock);  // the real clock is back
}

TEST(Calendar, ConvertsToLocalTime)
{
    platform::LocalCalendarTime now = platform::ToLocalCalendarTime(platform::UnixTimeNow());
    EXPECT_GE(now.year, 2024u);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_LT(now.hour, 24u);
    // A day's length and the month boundaries do not depend on the time zone's offset.
    platform::LocalCalendarTime a = platform::ToLocalCalendarTime(1700000000);
    platform::LocalCalendarTime b = platform::ToLocalCalendarTime(1700000000 + 86400);
    // The same wall-clock time one day of 86400 seconds later.
    EXPECT_EQ(a.hour, b.hour);
    EXPECT_EQ(a.minute, b.minute);
    EXPECT_EQ(a.second, b.second);
}

}  // namespace
