#include "engine/data/random_next.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock/clock.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

// The generator drawn from is the session's: each case starts one.
TEST(RandomNext, ModesStepSetAndPeek)
{
    testing_support::ResetGameState();
    EXPECT_EQ(RandomNext(kRandomSet, 7), 7u);
    const std::uint32_t expected = static_cast<std::uint32_t>(7u * 1103515245u + 94123u) >> 4;
    EXPECT_EQ(RandomNext(kRandomStep), expected);
    EXPECT_EQ(RandomNext(kRandomPeek), expected);
    EXPECT_EQ(RandomNext(5), expected);
    EXPECT_EQ(RandomNext(-1), expected);
}

TEST(RandomNext, StepIsAnUnsignedShiftOfTheWrappedProduct)
{
    testing_support::ResetGameState();
    RandomNext(kRandomSet, 0xFFFFFFFFu);
    const std::uint32_t expected = static_cast<std::uint32_t>(0xFFFFFFFFu * 1103515245u + 94123u) >> 4;
    EXPECT_EQ(RandomNext(kRandomStep), expected);
    EXPECT_LT(expected, 1u << 28);  // the shift brings in zeros, never sign bits
}

// The state is seeded once per session, by its first call whatever the mode: the test runs in a
// fresh process and session, where nothing has called the generator yet.
TEST(RandomNextDeathTest, FirstCallOfTheProcessSeedsFromTheMillisecondClock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::ResetGameState();
    EXPECT_EXIT(
        {
            platform::VirtualClock clock = platform::VirtualClock::AtMilliseconds(123456);
            platform::ScopedClock use(clock);
            const bool seededOnce = RandomNext(kRandomPeek) == 123456u &&
                                    (clock.AdvanceMilliseconds(50), RandomNext(kRandomPeek) == 123456u);
            std::exit(seededOnce ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
