/*
 * Checks that ReadEnvironment keeps four cases apart: a variable set to a value, one set to an
 * empty string, an unset one and a null name, with the last two giving std::nullopt.
 */
#include "platform/system/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Environment, ReadsSetEmptyAndMissingVariables)
{
    ::setenv("KELVARIN_ENVIRONMENT_TEST", "headless", 1);
    EXPECT_EQ(platform::ReadEnvironment("KELVARIN_ENVIRONMENT_TEST"), "headless");
    ::setenv("KELVARIN_ENVIRONMENT_TEST", "", 1);
    EXPECT_EQ(platform::ReadEnvironment("KELVARIN_ENVIRONMENT_TEST"), "") << "set but empty is not missing";
    ::unsetenv("KELVARIN_ENVIRONMENT_TEST");
    EXPECT_EQ(platform::ReadEnvironment("KELVARIN_ENVIRONMENT_TEST"), std::nullopt);
    EXPECT_EQ(platform::ReadEnvironment(nullptr), std::nullopt);
}

}  // namespace
