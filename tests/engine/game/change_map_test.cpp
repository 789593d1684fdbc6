// The map change: what entering maps 56 and 91 clears, and that re-entering the current map
// clears nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/game_database.h"
#include "engine/data/variable_store.h"
#include "engine/game/database_start.h"
#include "engine/game/change_map.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_system.h"
#include "media/core/file_access.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/demo_game_writer.h"

namespace {

using namespace testing_support;

constexpr std::int32_t kSpareVariable = 2100009;

std::int32_t SelfVariable0(std::int32_t event)
{
    return 1000000 + 10 * event;
}

class ChangeMapTest : public testing::Test {
protected:
    ChangeMapTest() : inFolder_(folder_.Path())
    {
        ResetGameState();
        std::string error;
        EXPECT_TRUE(toolkit::WriteDemoGame(folder_.Path(), {}, &error)) << error;
        LoadAllDatabases();
        // Maps 0 to 99 all read the demo's map file.
        DatabaseTypeData& maps = GetSystemDatabase().types[0];
        maps.records.resize(100, maps.records[0]);
    }
    ~ChangeMapTest() override
    {
        ResetFileAccessTable();
        ResetGameState();
    }

    void GoTo(std::int32_t map)
    {
        GameSystem& game = GetGameSystem();
        game.targetMap = map;
        game.targetX = 3;
        game.targetY = 4;
        ChangeMap(scene_);
        ASSERT_EQ(game.mapNumber, map);
        EXPECT_EQ(game.mapChangeRequested, 0);
    }

    TempFolder folder_;
    CurrentDirectoryScope inFolder_;
    MessageRecorder boxes_;
    GameScene scene_;
};

TEST_F(ChangeMapTest, Map91ClearsItsEventsSelfVariablesAndEveryMapBut56TheSpareOne)
{
    VariableStore& variables = GetVariableStore();
    GoTo(91);
    for (std::int32_t e = 3; e <= 36; ++e) {
        variables.SetVariable(SelfVariable0(e), 5);
    }
    variables.SetVariable(kSpareVariable, 7);

    GoTo(91);  // the same map: nothing is cleared
    EXPECT_EQ(variables.GetVariable(kSpareVariable), 7);
    EXPECT_EQ(variables.GetVariable(SelfVariable0(4)), 5);

    GoTo(56);
    EXPECT_EQ(variables.GetVariable(kSpareVariable), 7);
    GoTo(91);
    EXPECT_EQ(variables.GetVariable(kSpareVariable), 0);
    EXPECT_EQ(variables.GetVariable(SelfVariable0(3)), 5);
    for (std::int32_t e = 4; e <= 35; ++e) {
        EXPECT_EQ(variables.GetVariable(SelfVariable0(e)), 0) << e;
    }
    EXPECT_EQ(variables.GetVariable(SelfVariable0(36)), 5);
    EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
