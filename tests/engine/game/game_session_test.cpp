// A new game cycle is a fresh cycle in place of the old one, and leaves the loaded data.
#include "engine/game/game_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/error_box.h"
#include "engine/data/game_state_link.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/game/commands/command_table.h"
#include "engine/game/error_box.h"
#include "engine/game/game_script_host.h"
#include "engine/game/live_game_state_link.h"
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

    StartGameSession();
    EXPECT_TRUE(GlobalCommonEvents().empty());
    EXPECT_EQ(GetUserDatabase().types.size(), 1u);
}

}  // namespace

namespace {

// A cycle made elsewhere and put in whole keeps every link to its own main interpreter: a
// cycle never moves, so nothing needs linking again.
TEST_F(GameSessionTest, ACycleMovedInKeepsItsLinksToItsOwnInterpreter)
{
    auto loaded = std::make_unique<GameCycle>(LoadedData(), Session().project, Session().mapMemory);
    loaded->gameSystem.messageWaiter = &loaded->mainInterpreter;
    loaded->gameSystem.choiceWaiter = &loaded->mainInterpreter;
    loaded->mainInterpreter.messageSpeed = 21;
    Session().cycle = std::move(loaded);

    EXPECT_EQ(GetGameSystem().messageWaiter, &GetMainInterpreter());
    EXPECT_EQ(GetGameSystem().choiceWaiter, &GetMainInterpreter());
    EXPECT_EQ(&GetVariableStore().Interpreter(), &GetMainInterpreter());
    EXPECT_EQ(GetVariableStore().GetSystemVariable(9), 21);
}

}  // namespace

namespace {

int g_presents = 0;

// The start installs every link the layers below call the game through.
TEST_F(GameSessionTest, TheStartInstallsTheGameLinks)
{
    EXPECT_EQ(&GetScriptHost(), &GameScriptHost());
    EXPECT_EQ(&GetScriptHost().Variables(), &GetVariableStore());
    EXPECT_EQ(&GetScriptHost().Words(), static_cast<ScriptWords*>(&GetGameSystem()));
    EXPECT_EQ(GetGameStateLink(), &LiveGameStateLink());
    EXPECT_EQ(CommandTable().data(), GameCommandTable().data());
    RandomNext(kRandomSet, 77);
    EXPECT_EQ(RandomNext(kRandomPeek), 77u);

    // The error box reaches the game's drawer, which draws on the installed canvas.
    ErrorBoxCanvas canvas{};
    canvas.setDefaultFontSize = [](int) { return 0; };
    canvas.textWidth = [](const char*, int, int) { return 0; };
    canvas.setBlendMode = [](int, int) { return 0; };
    canvas.nearestColour = [](int, int, int) -> ColorValue { return 0; };
    canvas.renderBox = [](int, int, int, int, ColorValue, int) { return 0; };
    canvas.renderText = [](int, int, const char*, ColorValue, ColorValue) { return 0; };
    canvas.present = [] {
        ++g_presents;
        return 0;
    };
    canvas.waitForAnyInput = [] { return 1; };
    const ErrorBoxCanvas* previous = InstallErrorBoxCanvas(&canvas);
    g_presents = 0;
    ShowErrorBox("a", "b");
    InstallErrorBoxCanvas(previous);
    EXPECT_EQ(g_presents, 1);
}

// Without a started session, what needs one ends the program with a message instead of running
// on half linked: the session itself (in a process of its own, where none was ever started) and
// the links a session installs (removed in the child).
TEST(GameSessionDeathTest, ASessionUsedBeforeItStartedEndsTheProgram)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(GetVariableStore(), testing::ExitedWithCode(1), "the game session is used before it was started");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(GameSessionDeathTest, ALinkNobodyInstalledEndsTheProgram)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT((SetScriptHost(nullptr), GetScriptHost()), testing::ExitedWithCode(1),
                "the script host is used before a game session was started");
    EXPECT_EXIT((SetRandomNumbers(nullptr), RandomNext(kRandomPeek)), testing::ExitedWithCode(1),
                "the random generator is used before a game session was started");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
