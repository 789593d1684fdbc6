// A new game cycle on the demo game: a fresh cycle replaces the old one, the input state and the
// download state come across, and nothing else does.
#include <gtest/gtest.h>

#include <string>

#include "engine/game/database_start.h"
#include "engine/game/frame_counter.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/saves/game_state_record.h"
#include "engine/game/settings_file.h"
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

// A script's write of system variable 33 sets the settings' effect level: the level the next
// cycle starts with and the exit writes. The settings file keeps one digit, so the level is held
// to 0 to 5; the variable reads what was written.
TEST_F(GameCyclesTest, ANewCycleStartsWithTheEffectLevelAScriptWrote)
{
    struct Case {
        std::int32_t written;
        std::int32_t level;
    } cases[] = {{3, 3}, {12, 5}, {-4, 0}};
    BeginGameCycle(scene_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        GetVariableStore().SetVariable(9000033, c.written);
        EXPECT_EQ(GetVariableStore().GetVariable(9000033), c.written);
        EXPECT_EQ(EngineSettings().effectLevel, c.level);
        BeginGameCycle(scene_);
        EXPECT_EQ(GetMainInterpreter().effectLevel, c.level);
        EXPECT_EQ(GetMainInterpreter().speedFactor, EffectLevelSpeed(c.level));
    }
    // A save slot's game keeps its write to itself.
    GameStateRecord record(GetSystemDatabase(), GetUserDatabase());
    record.variables.SetVariable(9000033, 4);
    EXPECT_EQ(record.variables.GetVariable(9000033), 4);
    EXPECT_EQ(EngineSettings().effectLevel, 0);
}

}  // namespace
