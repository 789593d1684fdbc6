// A new game cycle replaces the cycle's state in one assignment and leaves the loaded data.
#include "engine/game/game_session.h"

#include <gtest/gtest.h>

#include "tests/engine/support/game_state_reset.h"

namespace {

class GameSessionTest : public testing::Test {
protected:
    void SetUp() override { testing_support::ResetGameState(); }
    void TearDown() override { testing_support::ResetGameState(); }
};

TEST_F(GameSessionTest, NewCycleKeepsTheStoreOnTheLiveInterpreter)
{
    GetMainInterpreter().messageSpeed = 7;
    GetHero().cellX = 40;
    GetVariableStore().strings = {"kept?"};
    StartNewGameCycle();

    EXPECT_EQ(&GetVariableStore().Interpreter(), &GetMainInterpreter());
    EXPECT_EQ(GetVariableStore().GetSystemVariable(9), 120);  // the message speed, made anew
    EXPECT_TRUE(GetVariableStore().strings.empty());
    EXPECT_EQ(GetVariableStore().GetVariable(9180000), 0);  // the hero's x, made anew

    // Reads and writes after the new cycle reach the new objects.
    GetMainInterpreter().messageSpeed = 33;
    EXPECT_EQ(GetVariableStore().GetSystemVariable(9), 33);
    GetVariableStore().SetVariable(9180002, 14);
    EXPECT_EQ(GetHero().cellX, 14);
    GetVariableStore().SetSystemVariable(71, 250);
    EXPECT_EQ(GetInputState().prevMouseX, 250);
}

TEST_F(GameSessionTest, NewCycleLeavesTheLoadedDataAndResetClearsIt)
{
    GlobalCommonEvents().resize(3);
    GetUserDatabase().types.resize(2);
    GetSaveBuffer().SetOverflow();
    StartNewGameCycle();
    EXPECT_FALSE(GetSaveBuffer().Overflow());
    EXPECT_EQ(GlobalCommonEvents().size(), 3u);
    EXPECT_EQ(GetUserDatabase().types.size(), 2u);

    ResetGameSession();
    EXPECT_TRUE(GlobalCommonEvents().empty());
    EXPECT_EQ(GetUserDatabase().types.size(), 1u);
}

}  // namespace

namespace {

// A cycle moved in whole (as a load will) keeps every link to its own main interpreter.
TEST_F(GameSessionTest, ACycleMovedInKeepsItsLinksToItsOwnInterpreter)
{
    GameCycle loaded;
    loaded.gameSystem.messageWaiter = &loaded.mainInterpreter;
    loaded.gameSystem.choiceWaiter = &loaded.mainInterpreter;
    loaded.mainInterpreter.messageSpeed = 21;
    CurrentGameCycle() = std::move(loaded);

    EXPECT_EQ(GetGameSystem().messageWaiter, &GetMainInterpreter());
    EXPECT_EQ(GetGameSystem().choiceWaiter, &GetMainInterpreter());
    EXPECT_EQ(&GetVariableStore().Interpreter(), &GetMainInterpreter());
    EXPECT_EQ(GetVariableStore().GetSystemVariable(9), 21);
}

}  // namespace
