/*
 * Checks the waiting loops against a virtual clock by passing fake pumps and input checks in place
 * of the window's own. WaitMillisecondsWith pumps once before any sleep and once after each 1 ms
 * sleep, and ends at once when a pump reports the window closed. WaitForAnyInputWith waits until
 * the held input is released, then returns the next input seen.
 */
#include "media/window/waiting.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/window/window_api.h"
#include "platform/clock/clock.h"

namespace {

struct WaitCase {
    std::uint32_t startMs;
    int waitMs;
};

TEST(WaitMilliseconds, WaitsTheTimeAcrossEveryWrapOfTheClock)
{
    const WaitCase cases[] = {
        {1000, 100},
        {0x7FFFFFF0u, 100},  // crosses 2^31: a signed compare would end at once
        {0x7FFFFFFFu, 1},
        {0xFFFFFFF0u, 100},  // crosses 2^32
        {0x7FFFFF00u, 0x200},
    };
    for (const WaitCase& c : cases) {
        // Each case gets its own clock starting at startMs, so the cases do not share time.
        platform::VirtualClock clock = platform::VirtualClock::AtMilliseconds(c.startMs);
        platform::ScopedClock installed(clock);
        int pumps = 0;
        EXPECT_EQ(WaitMillisecondsWith(c.waitMs, [&] { ++pumps; return 0; }), 0);
        // Unsigned subtraction gives the time passed even across a wrap: 0xFFFFFFF0 plus 100 ends
        // at 0x54, and 0x54 minus 0xFFFFFFF0 is 100 modulo 2^32.
        std::uint32_t waited = GetSystemMilliseconds() - c.startMs;
        EXPECT_EQ(waited, static_cast<std::uint32_t>(c.waitMs)) << std::hex << c.startMs;
        EXPECT_EQ(pumps, c.waitMs + 1) << std::hex << c.startMs;  // one pump per 1 ms sleep
    }
}

TEST(WaitMilliseconds, ZeroPumpsOnceAndAClosedWindowEndsTheWait)
{
    platform::VirtualClock clock(5000);
    platform::ScopedClock installed(clock);
    int pumps = 0;
    EXPECT_EQ(WaitMillisecondsWith(0, [&] { ++pumps; return 0; }), 0);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(clock.SleepCount(), 0u);

    pumps = 0;
    EXPECT_EQ(WaitMillisecondsWith(1000, [&] { ++pumps; return -1; }), 0);  // closed already
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(clock.SleepCount(), 0u);

    pumps = 0;
    EXPECT_EQ(WaitMillisecondsWith(1000, [&] { return ++pumps == 4 ? -1 : 0; }), 0);  // closes later
    // The fourth pump closes the window, so only the three sleeps between the four pumps happen.
    EXPECT_EQ(clock.SleepCount(), 3u);
}

TEST(WaitMilliseconds, PublicFunctionRunsOnTheVirtualClock)
{
    platform::VirtualClock clock = platform::VirtualClock::AtMilliseconds(0x7FFFFFFFu);
    platform::ScopedClock installed(clock);
    EXPECT_EQ(WaitMilliseconds(50), 0);
    // The clock goes on past 2^31 as an unsigned count.
    EXPECT_EQ(GetSystemMilliseconds(), 0x7FFFFFFFu + 50u);
}

// Input seen by successive checks; the last value repeats.
struct ScriptedInput {
    std::vector<int> inputs;
    std::size_t next = 0;
    int Check(int flags)
    {
        EXPECT_EQ(flags, 7);
        // The index is clamped to the last entry, so the list must hold at least one value.
        int value = inputs[std::min(next, inputs.size() - 1)];
        ++next;
        return value;
    }
};

TEST(WaitForAnyInput, WaitsForReleaseThenForTheNextInput)
{
    platform::VirtualClock clock(0);
    platform::ScopedClock installed(clock);
    struct {
        std::vector<int> inputs;
        // The pump count starts at 1, so 0 never matches.
        int closeAtPump;  // 0: never
        int result;
    } cases[] = {
        {{30, 30, 0, 0, 0, 44}, 0, 44},  // held key released, then key 44
        {{0, -1}, 0, -1},                 // pad or mouse input counts
        {{0, 0, 0, 57}, 0, 57},
        {{30}, 1, 0},                     // window closed at the start
        {{30, 30, 30}, 3, 0},             // closed while input is held
        {{0, 0, 0, 0}, 3, 0},             // closed while waiting for input
    };
    for (const auto& c : cases) {
        ScriptedInput input{c.inputs};
        int pumps = 0;
        // A closed window makes the result 0, whatever input was held.
        int result = WaitForAnyInputWith([&] { return ++pumps == c.closeAtPump ? -1 : 0; },
                                         [&](int flags) { return input.Check(flags); });
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
