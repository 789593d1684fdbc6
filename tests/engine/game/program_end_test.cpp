// The end after a number of passes and the report every few passes a test watching the running
// program asks for.
#include "engine/game/program_end.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/engine/support/game_state_reset.h"

namespace {

// Passes handed to Record are kept here; a function-local static lets a plain function pointer
// push into it without capturing anything.
std::vector<std::int64_t>& Reported()
{
    static std::vector<std::int64_t> passes;
    return passes;
}

void Record(std::int64_t pass)
{
    Reported().push_back(pass);
}

class ProgramEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ResetGameState();
        // Clearing here as well as resetting the game state means each test starts at pass 0 with
        // no reports left over.
        Reported().clear();
    }
    void TearDown() override
    {
        // The report is switched off before the reset so that Record is not still registered when
        // later tests count passes.
        ReportEveryPasses(0, nullptr);
        testing_support::ResetGameState();
    }
};

TEST_F(ProgramEndTest, TheReportComesAfterEveryNthPassWithThePassCount)
{
    struct Case {
        std::int64_t every;
        bool withReport;
        std::vector<std::int64_t> expected;  // over passes 1 to 10
    };
    // Over ten passes, a period of 3 reports 3, 6 and 9, while a period of 0 or below, or no
    // callback, reports nothing even though every pass is still counted.
    const Case cases[] = {
        {3, true, {3, 6, 9}},
        {1, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0, true, {}},
        {-4, true, {}},
        {2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.every);
        // Each case resets so that PassesRun starts at 0 again and the new ReportEveryPasses call
        // replaces the last case's registration.
        testing_support::ResetGameState();
        Reported().clear();
        ReportEveryPasses(c.every, c.withReport ? Record : nullptr);
        for (int i = 0; i < 10; ++i) {
            CountPass();
        }
        EXPECT_EQ(Reported(), c.expected);
        EXPECT_EQ(PassesRun(), 10);
    }
}

TEST_F(ProgramEndTest, TheReportLeavesTheEndWhereItWas)
{
    // The end comes after pass 4, and the reports at passes 2 and 4 must not move it earlier.
    EndAfterPasses(4);
    ReportEveryPasses(2, Record);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ProgramEndRequested());
        CountPass();
    }
    EXPECT_FALSE(ProgramEndRequested());
    CountPass();
    EXPECT_TRUE(ProgramEndRequested());
    EXPECT_EQ(Reported(), (std::vector<std::int64_t>{2, 4}));
}

}  // namespace
