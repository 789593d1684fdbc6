// The tests' scoped environment variable (tests/support/scoped_variable.h): set or removed for a
// scope, and put back at its end as it was, set or unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/scoped_variable.h"

namespace scoped_variable_test {
namespace {

using testing_support::ScopedVariable;

constexpr const char* kName = "KELVARIN_SCOPED_VARIABLE_TEST";

// Gives nullopt when the variable is unset, which keeps that case apart from a value that is set
// but empty.
std::optional<std::string> Read()
{
    const char* value = std::getenv(kName);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void Put(const std::optional<std::string>& value)
{
    if (value.has_value()) {
        ::setenv(kName, value->c_str(), 1);
    } else {
        ::unsetenv(kName);
    }
}

TEST(ScopedVariable, SetsOrRemovesForAScopeAndPutsBackWhatWasThere)
{
    struct Case {
        std::optional<std::string> before;
        std::optional<std::string> inside;
    };
    // Covers each pairing of set and unset, plus empty strings, which must stay set rather than
    // count as unset.
    const Case cases[] = {
        {"before", "inside"},
        {std::nullopt, "inside"},
        {"before", std::nullopt},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.value_or("(unset)") + " -> " + c.inside.value_or("(unset)"));
        // Sets the starting state for each case, so no case depends on what the one before it left
        // behind.
        Put(c.before);
        {
            const ScopedVariable scoped(kName, c.inside);
            EXPECT_EQ(Read(), c.inside);
        }
        // After the scope the variable must be back as it was, unset included.
        EXPECT_EQ(Read(), c.before);
    }
    ::unsetenv(kName);
}

}  // namespace
}  // namespace scoped_variable_test
