// The common-event and page tests over the live variable store, and the window waiters.
#include <gtest/gtest.h>

#include "engine/characters/page_conditions.h"
#include "engine/data/common_event.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_system.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

// Resets the global game state, variable store and game system before each test, and clears the
// store and game system again afterwards. The functions under test read and write these shared
// instances.
class LiveStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ResetGameState();
        GetVariableStore().Clear();
        GetGameSystem() = GameSystem();
    }
    void TearDown() override
    {
        GetVariableStore().Clear();
        GetGameSystem() = GameSystem();
    }
};

// The store overload looks up conditionVariable in the store. With trigger 0x51 and value 6, a
// stored 4 holds and 1 does not, the same pairs the callback form gives in common_event_test.cpp.
TEST_F(LiveStoreTest, CommonEventConditionReadsTheStore)
{
    CommonEvent record;
    record.trigger = 0x51;
    record.conditionVariable = 2000004;
    record.conditionValue = 6;
    GetVariableStore().SetVariable(2000004, 4);
    EXPECT_TRUE(CheckCommonEventCondition(record, GetVariableStore()));
    GetVariableStore().SetVariable(2000004, 1);
    EXPECT_FALSE(CheckCommonEventCondition(record, GetVariableStore()));
}

// At the boundary, 9 fails and 10 passes, so equality satisfies the comparison.
TEST_F(LiveStoreTest, PageConditionsReadTheStore)
{
    PageConditions conditions;
    conditions.ops[0] = 0x11;  // variable >= literal
    conditions.left[0] = 2000009;
    conditions.right[0] = 10;
    GetVariableStore().SetVariable(2000009, 9);
    EXPECT_FALSE(EvaluatePageConditions(conditions, 0, GetVariableStore()));
    GetVariableStore().SetVariable(2000009, 10);
    EXPECT_TRUE(EvaluatePageConditions(conditions, 0, GetVariableStore()));
}

// Both setters write their index or mode and pointer straight into the game system. Passing -1 and
// nullptr resets the choice index and both pointers.
TEST_F(LiveStoreTest, WaitersGoIntoTheGameSystem)
{
    EventInterpreter waiting;
    SetChoiceWaiter(3, &waiting);
    SetMessageWaiter(1, &waiting);
    EXPECT_EQ(GetGameSystem().choiceWaitIndex, 3);
    EXPECT_EQ(GetGameSystem().choiceWaiter, &waiting);
    EXPECT_EQ(GetGameSystem().messageWaitMode, 1);
    EXPECT_EQ(GetGameSystem().messageWaiter, &waiting);
    SetChoiceWaiter(-1, nullptr);
    SetMessageWaiter(-1, nullptr);
    EXPECT_EQ(GetGameSystem().choiceWaitIndex, -1);
    EXPECT_EQ(GetGameSystem().choiceWaiter, nullptr);
    EXPECT_EQ(GetGameSystem().messageWaiter, nullptr);
}

}  // namespace
