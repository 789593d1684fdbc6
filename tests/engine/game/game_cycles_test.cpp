// A new game cycle on the demo game: a fresh cycle replaces the old one, the input state and the
// download state come across, and nothing else does.
#include <gtest/gtest.h>

#include <string>

#include "engine/game/database_start.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "media/core/file_access.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

class GameCyclesTest : public testing::Test {
protected:
    GameCyclesTest() : inFolder_(folder_.Path())
    {
        ResetGameState();
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), {}, &error)) << error;
        LoadAllDatabases();
        SetFirstCycle(true);
    }
    ~GameCyclesTest() override
    {
        ResetFileAccessTable();
        ResetGameState();
    }

    TempFolder folder_;
    CurrentDirectoryScope inFolder_;
    MessageRecorder boxes_;
    GameScene scene_;
};

TEST_F(GameCyclesTest, ANewCycleKeepsOnlyTheInputAndTheDownloads)
{
    BeginGameCycle(scene_);
    const GameCycle* first = &CurrentGameCycle();
    GetInputState().mouseX = 123;
    GetInputState().keyDecide = 30;
    GetDownloadState().received = 456;
    GetVariableStore().SetVariable(2000003, 9);
    GetMainInterpreter().messageSpeed = 7;
    GetGameSystem().messageWaiter = &GetMainInterpreter();
    GetHero().cellX = 40;

    BeginGameCycle(scene_);
    EXPECT_NE(&CurrentGameCycle(), first);
    EXPECT_EQ(GetInputState().mouseX, 123);
    EXPECT_EQ(GetInputState().keyDecide, 30);
    EXPECT_EQ(GetDownloadState().received, 456);
    EXPECT_EQ(GetVariableStore().GetVariable(2000003), 0);
    EXPECT_EQ(GetMainInterpreter().messageSpeed, 120);
    EXPECT_EQ(GetGameSystem().messageWaiter, nullptr);
    EXPECT_EQ(GetHero().cellX, 0);
    EXPECT_EQ(GetGameSystem().state, 1);
    EXPECT_EQ(GetGameSystem().mapNumber, -1);
    // The new cycle's objects are linked to each other: the store reads its own interpreter, and
    // the main interpreter starts over the reloaded common events (the demo's run in parallel
    // or when called: none is an auto-run event).
    EXPECT_EQ(&GetVariableStore().Interpreter(), &GetMainInterpreter());
    EXPECT_EQ(GlobalCommonEvents().size(), 5u);
    EXPECT_TRUE(GetMainInterpreter().autoRunEvents.empty());
    EXPECT_EQ(GetMainInterpreter().commonEventScripts, &LoadedData().commonEventScripts);
    EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
