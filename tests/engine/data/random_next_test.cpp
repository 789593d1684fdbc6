#include "engine/data/random_next.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomNext, ModesStepSetAndPeek)
{
    EXPECT_EQ(RandomNext(kRandomSet, 7), 7u);
    const std::uint32_t expected = static_cast<std::uint32_t>(7u * 1103515245u + 94123u) >> 4;
    EXPECT_EQ(RandomNext(kRandomStep), expected);
    EXPECT_EQ(RandomNext(kRandomPeek), expected);
    EXPECT_EQ(RandomNext(5), expected);
    EXPECT_EQ(RandomNext(-1), expected);
}

TEST(RandomNext, StepIsAnUnsignedShiftOfTheWrappedProduct)
{
    RandomNext(kRandomSet, 0xFFFFFFFFu);
    const std::uint32_t expected = static_cast<std::uint32_t>(0xFFFFFFFFu * 1103515245u + 94123u) >> 4;
    EXPECT_EQ(RandomNext(kRandomStep), expected);
    EXPECT_LT(expected, 1u << 28);  // the shift brings in zeros, never sign bits
}

}  // namespace
